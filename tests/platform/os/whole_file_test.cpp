// The whole-file writer: wherever it fails or stops, the target holds the old
// or the new contents, and only a stop leaves its temporary behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/os/files.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;

namespace {

using plat::StepOutcome;
using plat::WriteStep;

// Looks at the folder itself and not below it. The writer's own name test decides what counts, so
// the target file is left out.
int CountTemporaries(const std::string& folder) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (plat::IsWriteTemporaryName(entry.path().filename().string())) ++n;
  return n;
}

class WholeFile : public ::testing::Test {
 protected:
  // The writer keeps its hook from one call to the next, and the hooks below capture a test's
  // locals by reference, so it is emptied before another test writes.
  void TearDown() override { plat::SetWriteStepHook({}); }
};

TEST_F(WholeFile, EveryCutLeavesTheOldOrTheNewFile) {
  const std::string oldText = "old contents";
  // Two pieces, so a cut can fall between two writes.
  const std::string newText = std::string(plat::kWritePiece, 'n') + "tail";
  struct Case {
    WriteStep step;
    // Counts the calls of one step from 0. The new text is one full piece plus 4 bytes, so write 0
    // takes the piece and write 1 the tail.
    int index;
    StepOutcome outcome;
    bool newFile;   // the target holds the new contents afterwards
    bool leftover;  // a temporary stays behind
  };
  // Until the rename is done the old text stands, so the FolderSync rows alone expect the new one.
  // A stop leaves the temporary except at Open, where none exists yet, and at FolderSync, where
  // the rename has already made it the target.
  const Case cases[] = {
      {WriteStep::Open, 0, StepOutcome::Fail, false, false},
      {WriteStep::Open, 0, StepOutcome::Stop, false, false},
      {WriteStep::Write, 0, StepOutcome::Fail, false, false},
      {WriteStep::Write, 0, StepOutcome::Stop, false, true},
      {WriteStep::Write, 1, StepOutcome::Fail, false, false},
      {WriteStep::Write, 1, StepOutcome::Stop, false, true},
      {WriteStep::Sync, 0, StepOutcome::Fail, false, false},
      {WriteStep::Sync, 0, StepOutcome::Stop, false, true},
      {WriteStep::Close, 0, StepOutcome::Fail, false, false},
      {WriteStep::Close, 0, StepOutcome::Stop, false, true},
      {WriteStep::Rename, 0, StepOutcome::Fail, false, false},
      {WriteStep::Rename, 0, StepOutcome::Stop, false, true},
      {WriteStep::FolderSync, 0, StepOutcome::Fail, true, false},
      {WriteStep::FolderSync, 0, StepOutcome::Stop, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << n);
    // A folder for each case keeps a temporary left by one stop out of the next case's count.
    const std::string folder = test::MakeTempFolder("whole_file_cut_" + std::to_string(n++));
    const std::string target = folder + "Anna.prf";
    test::WriteWholeFile(target, oldText);
    int writes = 0;
    plat::SetWriteStepHook([&](WriteStep step, int index) {
      if (step == WriteStep::Write) ++writes;
      return step == c.step && index == c.index ? c.outcome : StepOutcome::Go;
    });
    std::string error;
    // This holds for the FolderSync rows too, so a false result does not prove that the old
    // contents are still there.
    EXPECT_FALSE(plat::WriteWholeFile(target, newText, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(test::ReadWholeFile(target), c.newFile ? newText : oldText);
    EXPECT_EQ(CountTemporaries(folder), c.leftover ? 1 : 0);
    if (c.step == WriteStep::Write) {
      // The hook also counts the write it cuts, so a cut at index 1 gives 2. A higher count would
      // mean that writing went on after the cut.
      EXPECT_EQ(writes, c.index + 1);
    }
  }
}

TEST_F(WholeFile, WritesAPrivateFileAndReplacesTheOld) {
  const std::string folder = test::MakeTempFolder("whole_file_ok");
  const std::string target = folder + "options.cfg";
  // Longer than the new text, so bytes surviving from the old file would show in the comparison.
  test::WriteWholeFile(target, "a much longer old text");
  std::string error;
  ASSERT_TRUE(plat::WriteWholeFile(target, "new", &error)) << error;
  EXPECT_EQ(test::ReadWholeFile(target), "new");
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(CountTemporaries(folder), 0);
  // An empty file is a file too.
  ASSERT_TRUE(plat::WriteWholeFile(target, "", &error)) << error;
  EXPECT_EQ(test::ReadWholeFile(target), "");
  // A folder that does not exist: nothing is made, a reason is given.
  EXPECT_FALSE(plat::WriteWholeFile(folder + "none/x.prf", "x", &error));
  EXPECT_NE(error.find("open"), std::string::npos);
}

TEST_F(WholeFile, TheSameBytesAgainWriteNothingUnlessTheFileIsShared) {
  const std::string folder = test::MakeTempFolder("whole_file_same");
  const std::string target = folder + "options.cfg";
  const std::string text(plat::kWritePiece + 3, 'o');
  ASSERT_TRUE(plat::WriteWholeFile(target, text, nullptr));
  int steps = 0;
  plat::SetWriteStepHook([&](WriteStep, int) {
    ++steps;
    return StepOutcome::Go;
  });
  EXPECT_TRUE(plat::WriteWholeFile(target, text, nullptr));
  EXPECT_EQ(steps, 0);
  // One byte apart, or a file others may read: written again, and private.
  std::string other = text;
  // The length stays the same and the change lies past the first piece, so comparing sizes or
  // first pieces would not notice it.
  other.back() = 'x';
  EXPECT_TRUE(plat::WriteWholeFile(target, other, nullptr));
  EXPECT_GT(steps, 0);
  EXPECT_EQ(test::ReadWholeFile(target), other);
  // The bytes match what the next call writes, so the mode alone has to cause the rewrite.
  ASSERT_EQ(chmod(target.c_str(), 0644), 0);
  steps = 0;
  EXPECT_TRUE(plat::WriteWholeFile(target, other, nullptr));
  EXPECT_GT(steps, 0);
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(WholeFile, AChildKilledWhileRewritingLeavesAWholeFile) {
  const std::string folder = test::MakeTempFolder("whole_file_kill");
  const std::string target = folder + "Anna.prf";
  // The two differ in letter and length, so a mixture or a cut-off copy equals neither.
  const std::string a(3 * plat::kWritePiece + 17, 'a');
  const std::string b(2 * plat::kWritePiece + 5, 'b');
  ASSERT_TRUE(plat::WriteWholeFile(target, a, nullptr));
  for (int round = 0; round < 5; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Runs until it is killed, so the child never gets back into the test framework. Alternating
      // the texts matters because writing the same bytes again would be skipped.
      for (unsigned i = 0;; ++i) plat::WriteWholeFile(target, i % 2 ? a : b, nullptr);
    }
    // Waits of 20, 27, 34, 41 and 48 ms let the kill fall at different points of a write.
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 7 * round));
    kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped it can no longer change the file that is read next.
    waitpid(child, &status, 0);
    const std::string now = test::ReadWholeFile(target);
    EXPECT_TRUE(now == a || now == b) << "a torn file of " << now.size() << " bytes";
  }
}

}  // namespace
