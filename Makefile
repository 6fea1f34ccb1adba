# The front door. Every target installs the Debian packages it lacks; CMake does the rest.

BUILD_PACKAGES := g++ cmake ninja-build pkg-config libtinyxml-dev libmp3lame-dev libpulse-dev
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix dpkg-dev
TEST_PACKAGES := ffmpeg googletest lame libgtest-dev libwebrtc-audio-processing-dev pulseaudio \
  pulseaudio-utils sox
FUZZ_PACKAGES := clang libclang-rt-14-dev
WINE_PACKAGES := wine wine64

FUZZ_SECONDS ?= 600
SOAK_SECONDS ?= 60
SOAK_SEED ?=

SOURCES = $(shell find bench examples fuzz include managercenterlib tests \
  -name '*.cpp' -o -name '*.c' -o -name '*.h')

need = @scripts/install-packages $(BUILD_PACKAGES) $(1)
# $(call build,PRESET,TARGETS,CMAKE OPTIONS)
build = cmake --preset $(1) $(3) --log-level=WARNING >/dev/null && \
  $(build_priority) cmake --build build/$(1) --target $(2)
# The library alone needs none of the test tools.
build_library = $(call build,$(1),Korvu_Dll,-DKORVU_BUILD_TESTS=OFF)
build_tests = $(call build,$(1),$(2),-DKORVU_BUILD_TESTS=ON)
# Most tests sleep rather than compute, so more of them run at once than there are cores; those that
# hold much memory share what the build's resource file gives them.
ctest = ctest --test-dir build/$(1) --parallel 16 --output-on-failure --no-tests=error
# A soak that hangs has failed.
soak = timeout $$(($(SOAK_SECONDS) + 900)) $(1) $(SOAK_SECONDS) 1000 $(SOAK_SEED)

# `make test` runs the stages side by side where they do not compete: each suite's tests, which
# mostly wait, run while the next configuration builds. Builds still run one at a time, since each
# uses every core, and so do the sanitizers' suites and Wine's, so that each has its resource file
# to itself. The first build is the quickest to make, and its suite the longest to run; Wine's, the
# last of the three, is the quickest. Make prints each stage's output whole once it has ended.
ALL_PACKAGES := clang-format $(TEST_PACKAGES) $(WINDOWS_PACKAGES) $(WINE_PACKAGES) $(FUZZ_PACKAGES)
ifdef KORVU_OVERLAP
# A build yields to the tests beside it, so that it slows them little, but not so far that other
# work on a busy machine starves it: at the lowest priority, 40 busy processes of someone else's
# held a build up for nine minutes. The first has no tests beside it.
build_priority := nice -n 5
build-tsan: build_priority :=
build-asan: build-tsan
build-windows: build-asan
build-release: build-windows
build-fuzz: build-release
run-asan: run-tsan
run-windows: run-asan
else
.NOTPARALLEL:
endif
.PHONY: demo lib dll test test-linux test-asan test-tsan test-release test-windows test-fuzz
.PHONY: bench fuzz soak format check-format clean
.PHONY: $(foreach stage,asan tsan release windows fuzz,build-$(stage) run-$(stage))

demo:
	$(call need,$(TEST_PACKAGES))
	$(call build_tests,release,korvu_demo)
	build/release/korvu_demo build/release/korvu_example

lib:
	$(call need)
	$(call build_library,release)

dll:
	$(call need,$(WINDOWS_PACKAGES))
	$(call build_library,windows)

# Everything is installed first, since two installs cannot run at once.
test:
	$(call need,$(ALL_PACKAGES))
	+@$(MAKE) --no-print-directory -j --output-sync=target KORVU_OVERLAP=1 \
	  check-format run-tsan run-asan run-windows run-release run-fuzz

test-linux: test-asan test-tsan

test-asan test-tsan test-release test-windows test-fuzz: test-%: run-%

build-asan build-tsan: build-%:
	$(call need,$(TEST_PACKAGES))
	$(call build_tests,$*,all)

run-asan run-tsan: run-%: build-%
	scripts/with-sound-server $(call ctest,$*)

build-release:
	$(call need,$(TEST_PACKAGES))
	$(call build_tests,release,korvu_demo korvu_bench)

run-release: build-release
	$(call ctest,release) -R '^Package'

build-windows:
	$(call need,$(TEST_PACKAGES) $(WINDOWS_PACKAGES) $(WINE_PACKAGES))
	$(call build_tests,windows,all)

run-windows: build-windows
	scripts/with-sound-server scripts/with-wine $(call ctest,windows)

build-fuzz:
	$(call need,$(TEST_PACKAGES) $(FUZZ_PACKAGES))
	$(call build,fuzz,all)

run-fuzz: build-fuzz
	$(call ctest,fuzz)

bench:
	$(call need,$(TEST_PACKAGES))
	$(call build_tests,release,korvu_bench)
	scripts/with-sound-server build/release/korvu_bench

fuzz: test-fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) $(call ctest,fuzz) -C Explore -R '^explore'

soak:
	$(call need,$(TEST_PACKAGES) $(WINDOWS_PACKAGES) $(WINE_PACKAGES))
	$(call build_tests,asan,korvu_soak)
	$(call soak,build/asan/korvu_soak)
	$(call build_tests,tsan,korvu_soak)
	$(call soak,build/tsan/korvu_soak)
	$(call build_tests,windows,korvu_soak)
	scripts/with-wine $(call soak,wine build/windows/korvu_soak.exe)

format:
	$(call need,clang-format)
	@clang-format -i $(SOURCES)

check-format:
	$(call need,clang-format)
	@clang-format --dry-run --Werror $(SOURCES)

clean:
	rm -rf build
