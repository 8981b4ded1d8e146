#pragma once
// Why a call got no reply, with the codes of Foundation's NSXPCConnection errors.

namespace platform {

enum class XPCError {
  // The other side went away; the next call connects again.
  ConnectionInterrupted = 4097,
  // The connection is over (or was never resumed); no call will go through it.
  ConnectionInvalid = 4099,
  // The call could not be sent: a selector or arguments the remote interface does not have, or
  // values with no property-list form.
  ReplyInvalid = 4101,
};

}  // namespace platform
