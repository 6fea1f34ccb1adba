#include "platform/windows/CrashDump.h"

#include <gtest/gtest.h>

#include <regex>

#include "support/ScratchDirectory.h"

namespace korvu::platform {
namespace {

TEST(CrashDump, TheInstalledFilterWritesAMinidumpNamedAfterTheTime) {
  const auto filter = SetUnhandledExceptionFilter(installCrashDumpFilter());
  const test::ScratchDirectory scratch;
  const test::WorkingDirectory inside(scratch.path());
  CONTEXT context;
  RtlCaptureContext(&context);
  EXCEPTION_RECORD record{};
  record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
  EXCEPTION_POINTERS exception{&record, &context};

  ASSERT_EQ(filter(&exception), EXCEPTION_EXECUTE_HANDLER);

  const std::filesystem::path dump = *std::filesystem::directory_iterator(scratch.path());
  EXPECT_TRUE(std::regex_match(dump.filename().string(),
                               std::regex(R"(dump_20\d\d(-[1-9]\d?){2}(_[1-5]?\d){3}\.DMP)")))
      << dump;
  char signature[5] = {};
  std::ifstream(dump, std::ios::binary).read(signature, 4);
  EXPECT_STREQ(signature, "MDMP");
}

}  // namespace
}  // namespace korvu::platform
