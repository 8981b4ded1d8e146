#pragma once
// Path helpers on texts, with Foundation's path rules: components split at "/", a run of "/" counts
// as one, and a "/" at the end is dropped unless the whole path is "/".

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/URL.h"

namespace NSString {

std::string appendingPathComponent(const std::string& path, const std::string& component);
// None for an empty path, "/", or an extension that holds a "/".
std::optional<std::string> appendingPathExtension(const std::string& path, const std::string& extension);
// The text after the last "." of the last component; empty when there is none or the "." starts it.
std::string pathExtension(const std::string& path);
std::string lastPathComponent(const std::string& path);
std::string deletingPathExtension(const std::string& path);
std::string deletingLastPathComponent(const std::string& path);
// "/" first for an absolute path, and last for one that ended in "/".
std::vector<std::string> pathComponents(const std::string& path);
// "~" expanded, "." removed, and in an absolute path ".." taken back one component (never above "/").
std::string standardizingPath(const std::string& path);
// As standardizingPath, with every symbolic link on the way of an absolute path resolved (on the
// simulated Mac's file system); a path that loops is returned standardized.
std::string resolvingSymlinksInPath(const std::string& path);
platform::URL fileUrl(const std::string& path);
// The URL the text reads as (URL(string:)); none when it does not parse, the empty text included.
std::optional<platform::URL> url(const std::string& text);

}  // namespace NSString
