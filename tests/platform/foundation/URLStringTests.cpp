/*
 * These tests cover the URL type as text: what fromString reads from a string, what it refuses,
 * and how a file URL made from a path spells itself. A parsed URL keeps its text unchanged, while
 * its path is decoded and loses a trailing slash, which lives on as the directory flag. The last
 * test joins both directions by reading the spelled text back.
 */
#include <gtest/gtest.h>

#include "platform/foundation/URL.h"

namespace platform {
namespace {

TEST(URLFromString, ReadsTheSchemeAndThePathAndKeepsTheText) {
  struct Case {
    std::string text;
    std::optional<std::string> scheme;
    std::string path;
    bool directory;
    bool file;
  };
  // In the https case the path ends at the "?", so "/a%20b/" gives "/a b" with the directory flag,
  // and the slash in the query plays no part. A colon after the first slash starts no scheme, so
  // "relative/path:with-colon" is all path. The scheme keeps its letter case, yet "FILE" still
  // counts as a file URL.
  const Case cases[] = {
      {"voltmere://", "voltmere", "", false, false},
      {"VoltMere+x-1.2:rest", "VoltMere+x-1.2", "rest", false, false},
      {"https://example.com/a%20b/?q=1&r=/x#top", "https", "/a b", true, false},
      {"http://[::1]:8080/p", "http", "/p", false, false},
      {"x-apple.systempreferences:com.apple.preference.security?Privacy", "x-apple.systempreferences",
       "com.apple.preference.security", false, false},
      {"file:///tmp/x", "file", "/tmp/x", false, true},
      {"FILE:///tmp/", "FILE", "/tmp", true, true},
      {"relative/path:with-colon", std::nullopt, "relative/path:with-colon", false, false},
      {"//host/p", std::nullopt, "/p", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto url = URL::fromString(c.text);
    // An empty optional must end the test before the checks below dereference it.
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), c.scheme);
    EXPECT_EQ(url->path(), c.path);
    EXPECT_EQ(url->hasDirectoryPath(), c.directory);
    EXPECT_EQ(url->isFileURL(), c.file);
    EXPECT_EQ(url->absoluteString(), c.text);
  }
}

TEST(URLFromString, RefusesWhatIsNotAURIReference) {
  const std::string refused[] = {
      "",                  // nothing
      "1voltmere://",      // a scheme starts with a letter
      "+x:y",              //
      ":nothing",          // an empty scheme
      "a b://",            // a space
      "voltmere:// x",     //
      "http://x/%zz",      // "%" without two hex digits
      "http://x/%4",       //
      "a#b#c",             // a second "#"
      "http://x/[1]",      // brackets outside the authority
      "http://x/\"<>",     // characters a URL never holds
      "\xC3\xA9://",       // not ASCII
      "voltmere://\n",     // a control character
  };
  for (const std::string& text : refused) EXPECT_FALSE(URL::fromString(text)) << text;
}

// The characters "#", "?" and "%" would be read as URL syntax if left bare, so they become %23,
// %3F and %25, and each non-ASCII byte is escaped by itself. A directory gains a closing slash,
// except "/", which already has one.
TEST(URLAbsoluteString, AFileURLSpellsItsPathPercentEncoded) {
  struct Case {
    URL url;
    std::string text;
  };
  const Case cases[] = {
      {URL::fileURLWithPath("/A B/c#d?e%\xC3\xA9", false), "file:///A%20B/c%23d%3Fe%25%C3%A9"},
      {URL::fileURLWithPath("/Users/ann/Library", true), "file:///Users/ann/Library/"},
      {URL::fileURLWithPath("/", true), "file:///"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.url.absoluteString(), c.text);
    EXPECT_EQ(c.url.scheme(), "file");
    EXPECT_TRUE(c.url.isFileURL());
    // Reading the text back must give the same path and directory flag, so nothing is lost in the
    // escaping.
    auto reread = URL::fromString(c.text);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->path(), c.url.path());
    EXPECT_EQ(reread->hasDirectoryPath(), c.url.hasDirectoryPath());
  }
}

}  // namespace
}  // namespace platform
