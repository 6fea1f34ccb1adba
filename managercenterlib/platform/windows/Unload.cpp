// Linked into the DLL only. Its own copy of the C++ runtime sets 72 KiB aside for exceptions when
// it is loaded, and gives them back only when asked.

namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace {

const struct RuntimeReleaser {
  ~RuntimeReleaser() { __gnu_cxx::__freeres(); }
} releaser;

}  // namespace
