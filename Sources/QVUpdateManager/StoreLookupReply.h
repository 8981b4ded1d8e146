#pragma once
// Reading the store's lookup reply: a JSON object whose "resultCount" (a whole
// number of any kind but Boolean) is at least 1 and whose "results" are
// objects, the first of which gives "version" and "releaseNotes" as texts.
// Nothing else of the reply is read.

#include <string>

#include "platform/foundation/Value.h"

namespace QVUpdateManager {

struct StoreLookupReply {
  enum class Kind {
    release,      // `version` and `releaseNotes` are the store's
    noRelease,    // an object without a usable first result
    notAnObject,  // JSON, but not an object at the top
    notJSON,      // `jsonError` says why
  };
  Kind kind = Kind::notJSON;
  std::string version;
  std::string releaseNotes;
  std::string jsonError;
};

StoreLookupReply readStoreLookupReply(const platform::Bytes& data);

}  // namespace QVUpdateManager
