/*
 * Checks the functions that create or recreate files and folders at a URL, against a temporary
 * root that stands for the machine's file system. Tests prepare items with direct file calls, run
 * a function, and then look at the disk, the user's Trash and the captured output. The create
 * functions leave an existing item alone; the recreate functions delete it, or move it to the
 * Trash, before making the new one. The tests learn of failures from the printed lines.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Sources/URLFile/URLFile.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/foundation/CapturingLogSink.h"
#include "tests/support/TemporaryRoot.h"

namespace URLFile {
namespace {

namespace fs = std::filesystem;
using platform::Bytes;
using platform::URL;

const std::string trashFiles = "/Users/ann/.local/share/Trash/files/";

class URLFileTest : public ::testing::Test {
 protected:
  URLFileTest() {
    fs::create_directories(root.host("/etc"));
    // The user gets the uid of the running process, so the process counts as the user whose home
    // and Trash are inspected.
    root.addUser("ann", getuid());
    fs::create_directories(root.host("/Users/ann/Data"));
  }
  std::string host(const std::string& macPath) const { return root.host(macPath); }
  // A missing file reads as an empty string, just like an empty one, so tests that care check for
  // existence separately.
  std::string read(const std::string& macPath) const {
    std::ifstream file(host(macPath));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // The order of the conditions matters: is_directory follows links, so a link to a folder has to
  // be ruled out, and is_empty throws on a missing path, which the first condition keeps from
  // reaching it.
  bool isEmptyDirectory(const std::string& macPath) const {
    return fs::is_directory(host(macPath)) && !fs::is_symlink(host(macPath)) && fs::is_empty(host(macPath));
  }
  // The flag marks the URL as a folder, which gives it the closing slash seen in the failure
  // messages.
  static URL directoryURL(const std::string& path) { return URL::fileURLWithPath(path, true); }
  static URL fileURL(const std::string& path) { return URL::fileURLWithPath(path, false); }

  testsupport::TemporaryRoot root;
  platform::ScopedLogCapture output;
};

TEST_F(URLFileTest, AURLThatIsNotAFileURLIsLeftAlone) {
  // The path matches a real place under the root, so a function that used the path without regard
  // to the scheme would leave something there.
  const URL web = *URL::fromString("https://example.com/Users/ann/Data/web");
  for (bool moveToTrash : {false, true}) {
    createDirectoryIfNeeded(web);
    recreateDirectory(web, moveToTrash);
    createFileIfNeeded(web, Bytes{'x'}, std::nullopt);
    recreateFile(web, Bytes{'x'}, std::nullopt, moveToTrash);
  }
  EXPECT_FALSE(fs::exists(host("/Users/ann/Data/web")));
  EXPECT_FALSE(fs::exists(host("/Users/ann/.local")));
  EXPECT_TRUE(output.messages().empty());
}

TEST_F(URLFileTest, CreateIfNeededTouchesNothingThatIsThere) {
  root.writeFile("/Users/ann/Data/plain", "file");
  createDirectoryIfNeeded(directoryURL("/Users/ann/Data/plain"));
  EXPECT_EQ(read("/Users/ann/Data/plain"), "file");

  createDirectoryIfNeeded(directoryURL("/Users/ann/Data/a/b/c"));
  EXPECT_TRUE(isEmptyDirectory("/Users/ann/Data/a/b/c"));

  createFileIfNeeded(fileURL("/Users/ann/Data/new"), std::nullopt, std::nullopt);
  EXPECT_TRUE(fs::is_regular_file(host("/Users/ann/Data/new")));
  EXPECT_EQ(read("/Users/ann/Data/new"), "");
  createFileIfNeeded(fileURL("/Users/ann/Data/new"), Bytes{'o', 't', 'h', 'e', 'r'}, std::nullopt);
  EXPECT_EQ(read("/Users/ann/Data/new"), "");

  // fs::exists follows links and says false for this one, so a check built on it would go on to
  // create something; the link itself has to be examined.
  fs::create_symlink("/nowhere", host("/Users/ann/Data/dangling"));
  createFileIfNeeded(fileURL("/Users/ann/Data/dangling"), Bytes{'x'}, std::nullopt);
  createDirectoryIfNeeded(directoryURL("/Users/ann/Data/dangling"));
  EXPECT_TRUE(fs::is_symlink(host("/Users/ann/Data/dangling"))) << "a link is an item, even one to nowhere";
  EXPECT_FALSE(fs::exists(host("/nowhere")));
  EXPECT_TRUE(output.messages().empty());
}

TEST_F(URLFileTest, RecreateReplacesWhateverIsThere) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> before;
  };
  const Case cases[] = {
      {"nothing", [](const std::string&) {}},
      {"a file", [this](const std::string& path) { root.writeFile(path, "old"); }},
      {"a folder with contents", [this](const std::string& path) { root.writeFile(path + "/inside", "old"); }},
      {"a link to a folder",
       [this](const std::string& path) {
         root.writeFile("/Users/ann/Data/target/kept", "kept");
         fs::create_directories(fs::path(host(path)).parent_path());
         fs::create_directory_symlink(host("/Users/ann/Data/target"), host(path));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string directory = "/Users/ann/Data/deep/directory";
    const std::string file = "/Users/ann/Data/file";
    c.before(directory);
    recreateDirectory(directoryURL(directory), false);
    EXPECT_TRUE(isEmptyDirectory(directory));

    c.before(file);
    recreateFile(fileURL(file), Bytes{'n', 'e', 'w'}, std::nullopt, false);
    // symlink_status does not follow links, so a link to a regular file would not pass as the new
    // file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(host(file))));
    EXPECT_EQ(read(file), "new");
    if (fs::exists(host("/Users/ann/Data/target"))) {
      EXPECT_EQ(read("/Users/ann/Data/target/kept"), "kept") << "never followed";
    }
    // Clears everything so that the next case starts with nothing there. The folder is made again
    // because creating a file does not create its parent.
    fs::remove_all(host("/Users/ann/Data"));
    fs::create_directories(host("/Users/ann/Data"));
  }
  EXPECT_FALSE(fs::exists(host("/Users/ann/.local"))) << "deleting does not use the Trash";
  EXPECT_TRUE(output.messages().empty());
}

TEST_F(URLFileTest, RecreateWithTheTrashMovesTheOldItemThere) {
  root.writeFile("/Users/ann/Data/folder/inside", "old contents");
  recreateDirectory(directoryURL("/Users/ann/Data/folder"), true);
  EXPECT_TRUE(isEmptyDirectory("/Users/ann/Data/folder"));
  EXPECT_EQ(read(trashFiles + "folder/inside"), "old contents");

  root.writeFile("/Users/ann/Data/settings.plist", "old");
  recreateFile(fileURL("/Users/ann/Data/settings.plist"), Bytes{'n', 'e', 'w'},
               platform::Value::Dict{{"NSFilePosixPermissions", 0600}}, true);
  EXPECT_EQ(read("/Users/ann/Data/settings.plist"), "new");
  EXPECT_EQ(fs::status(host("/Users/ann/Data/settings.plist")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(read(trashFiles + "settings.plist"), "old");

  root.writeFile("/Users/ann/Data/target", "kept");
  fs::create_symlink(host("/Users/ann/Data/target"), host("/Users/ann/Data/link"));
  // The link itself goes to the Trash and a plain file takes its place; writing through the link
  // would have changed the target.
  recreateFile(fileURL("/Users/ann/Data/link"), Bytes{'x'}, std::nullopt, true);
  EXPECT_TRUE(fs::is_symlink(host(trashFiles + "link")));
  EXPECT_EQ(read("/Users/ann/Data/target"), "kept");
  EXPECT_EQ(read("/Users/ann/Data/link"), "x");

  recreateDirectory(directoryURL("/Users/ann/Data/fresh/one"), true);
  EXPECT_TRUE(isEmptyDirectory("/Users/ann/Data/fresh/one")) << "nothing to trash, the folder is still made";
  EXPECT_TRUE(output.messages().empty());
}

TEST_F(URLFileTest, OnTheMainThreadTheMoveToTheTrashNeedsNoMoreTurnsOfTheMainQueue) {
  platform::ScopedManualDispatch dispatch;
  root.writeFile("/Users/ann/Data/folder/inside", "old");
  bool replaced = false;
  platform::DispatchQueue::main()->async([&] {
    // Runs inside a main queue block, so the move must finish without waiting for another one. The
    // result is taken in the same block, and the count of one confirms that no further block ran.
    recreateDirectory(directoryURL("/Users/ann/Data/folder"), true);
    replaced = isEmptyDirectory("/Users/ann/Data/folder") && fs::exists(host(trashFiles + "folder/inside"));
  });
  EXPECT_EQ(dispatch.runUntilIdle(), 1u);
  EXPECT_TRUE(replaced);
}

TEST_F(URLFileTest, FailuresArePrintedOneLineEach) {
  root.writeFile("/Users/ann/Data/plain", "file");
  // A regular file stands where the parent folder should be, so both folder calls fail.
  createDirectoryIfNeeded(directoryURL("/Users/ann/Data/plain/sub dir"));
  recreateDirectory(directoryURL("/Users/ann/Data/plain/sub dir"), false);
  createFileIfNeeded(fileURL("/Users/ann/Data/missing/file"), std::nullopt, std::nullopt);
  // There is nothing to move to the Trash, which adds no line of its own: four calls give four
  // lines.
  recreateFile(fileURL("/Users/ann/Data/missing/file"), std::nullopt, std::nullopt, true);
  const auto lines = output.messages();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[0].starts_with("create dir 'file:///Users/ann/Data/plain/sub%20dir/' error: ")) << lines[0];
  EXPECT_GT(lines[0].size(), std::string("create dir 'file:///Users/ann/Data/plain/sub%20dir/' error: ").size());
  EXPECT_EQ(lines[1], lines[0]);
  EXPECT_EQ(lines[2], "create file 'file:///Users/ann/Data/missing/file' failed");
  EXPECT_EQ(lines[3], lines[2]);
  for (const auto& record : output.records()) EXPECT_EQ(record.channel, platform::LogRecord::Channel::Standard);
}

}  // namespace
}  // namespace URLFile
