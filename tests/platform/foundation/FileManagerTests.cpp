#include "platform/foundation/FileManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/TemporaryRoot.h"

namespace {

using platform::FileManager;

TEST(FileManager, CreatesFoldersUnderTheRoot) {
  testsupport::TemporaryRoot root;
  auto& files = FileManager::defaultManager();
  std::string error;
  // Nothing exists below the root yet. Without intermediates the missing parents are not made, and
  // the error must name the path asked for.
  EXPECT_FALSE(files.createDirectory("/Users/ann/Library/Caches", false, &error)) << "parent missing";
  EXPECT_NE(error.find("/Users/ann/Library/Caches"), std::string::npos) << error;

  EXPECT_TRUE(files.createDirectory("/Users/ann/Library/Caches", true));
  EXPECT_TRUE(files.createDirectory("/Users/ann/Library/Caches", true)) << "an existing folder is fine";
  // The flag also decides what an existing folder means: success with true, failure with false.
  EXPECT_FALSE(files.createDirectory("/Users/ann/Library/Caches", false)) << "but not without intermediates";
  bool isDirectory = false;
  EXPECT_TRUE(files.fileExists("/Users/ann/Library/Caches", &isDirectory));
  EXPECT_TRUE(isDirectory);
}

TEST(FileManager, AFileInTheWayIsAFailure) {
  testsupport::TemporaryRoot root;
  root.writeFile("/Users/ann/Library", "not a folder");
  auto& files = FileManager::defaultManager();
  // Starts as the opposite of the expected answer, so the check below fails if the call leaves it
  // untouched.
  bool isDirectory = true;
  EXPECT_TRUE(files.fileExists("/Users/ann/Library", &isDirectory));
  EXPECT_FALSE(isDirectory);
  std::string error;
  EXPECT_FALSE(files.createDirectory("/Users/ann/Library", true, &error));
  // The file now blocks an intermediate step instead of the last one, and asking for intermediates
  // must not replace it.
  EXPECT_FALSE(files.createDirectory("/Users/ann/Library/Caches", true, &error));
  EXPECT_FALSE(error.empty());
}

TEST(FileManager, ANameTooLongIsAFailureNotAnException) {
  testsupport::TemporaryRoot root;
  std::string error;
  EXPECT_FALSE(FileManager::defaultManager().createDirectory("/Users/" + std::string(300, 'a') + "/Documents", true,
                                                             &error));
  EXPECT_NE(error.find("too long"), std::string::npos) << error;
}

TEST(FileManager, ReadsAttributes) {
  testsupport::TemporaryRoot root;
  root.writeFile("/Applications/Tool", "12345");
  auto attributes = FileManager::defaultManager().attributesOfItem("/Applications/Tool");
  ASSERT_TRUE(attributes);
  EXPECT_EQ(attributes->type, platform::FileAttributes::Type::Regular);
  EXPECT_EQ(attributes->size, 5u);
  // The file was just written by this process, so its owner is the process's own uid.
  EXPECT_EQ(attributes->ownerAccountID, getuid());
  std::string error;
  EXPECT_FALSE(FileManager::defaultManager().attributesOfItem("/Applications/Missing", &error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  EXPECT_FALSE(FileManager::defaultManager().fileExists("/Applications/Missing"));
}

}  // namespace
