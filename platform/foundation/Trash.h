#pragma once
// The user's Trash, in the freedesktop.org layout under the user's data folder: the folder
// "<home>/.local/share/Trash" of the simulated Mac's user, its "files" folder holding the
// trashed items and its "info" folder one "<name>.trashinfo" per item, with the item's
// original path and the time it was trashed. Moves are synchronous: when trashItem returns,
// the item has left its path (or is still there, on failure).

#include <optional>
#include <string>

namespace platform::Trash {

// The Trash folder's macOS path.
std::string folder();

// Moves the item at the macOS path into the Trash. A symbolic link is moved itself, never
// what it points to. In the Trash the item keeps its name, or gets " 2", " 3", ... before its
// extension while the name is taken. Returns the item's macOS path in the Trash; none, with
// the reason in `error`, when it could not be moved (the item then stays where it was; only when
// a move across file systems could not remove all of the original does its whole copy stay in
// the Trash too, with its info, so that nothing of it is lost).
std::optional<std::string> trashItem(const std::string& path, std::string* error = nullptr);

}  // namespace platform::Trash
