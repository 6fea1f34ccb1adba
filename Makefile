# The front door. Every target installs the Debian packages it lacks; CMake does the rest.

BUILD_PACKAGES := g++ cmake ninja-build pkg-config libtinyxml-dev libgtest-dev libmp3lame-dev \
  libpulse-dev
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix dpkg-dev googletest
TEST_PACKAGES := ffmpeg lame libwebrtc-audio-processing-dev pulseaudio pulseaudio-utils sox
FUZZ_PACKAGES := clang libclang-rt-14-dev
WINE_PACKAGES := wine wine64

FUZZ_SECONDS ?= 600

SOURCES = $(shell find $(wildcard bench examples fuzz include managercenterlib tests) \
  -name '*.cpp' -o -name '*.c' -o -name '*.h')

need = @scripts/install-packages $(BUILD_PACKAGES) $(1)
# $(call build,PRESET,TARGET)
build = cmake --preset $(1) --log-level=WARNING >/dev/null && cmake --build build/$(1) --target $(2)
# Most tests sleep rather than compute, so more of them run at once than there are cores.
ctest = ctest --test-dir build/$(1) --parallel 16 --output-on-failure --no-tests=error

.NOTPARALLEL:
.PHONY: lib dll test test-linux test-asan test-tsan test-windows format check-format clean
.PHONY: test-fuzz fuzz

lib:
	$(call need)
	$(call build,release,Korvu_Dll)

dll:
	$(call need,$(WINDOWS_PACKAGES))
	$(call build,windows,Korvu_Dll)

test: check-format test-linux test-fuzz test-windows

test-linux: test-asan test-tsan

test-asan test-tsan: test-%:
	$(call need,$(TEST_PACKAGES))
	$(call build,$*,all)
	scripts/with-sound-server $(call ctest,$*)

test-windows:
	$(call need,$(TEST_PACKAGES) $(WINDOWS_PACKAGES) $(WINE_PACKAGES))
	$(call build,windows,all)
	scripts/with-sound-server scripts/with-wine $(call ctest,windows)

test-fuzz:
	$(call need,$(TEST_PACKAGES) $(FUZZ_PACKAGES))
	$(call build,fuzz,all)
	$(call ctest,fuzz)

fuzz: test-fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) $(call ctest,fuzz) -C Explore -R '^explore'

format:
	$(call need,clang-format)
	@clang-format -i $(SOURCES)

check-format:
	$(call need,clang-format)
	@clang-format --dry-run --Werror $(SOURCES)

clean:
	rm -rf build
