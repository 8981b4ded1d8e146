#pragma once
// NSXPCInterface: the methods of a protocol that may be called across a connection, each with the
// shapes of its arguments and of its reply. A call for any other selector, or with arguments of
// other shapes, ends the connection that brought it.
//
// A protocol is an abstract class whose methods take their arguments and, last, a reply block
// (a std::function); the exported object derives from it. For example
//   struct Greeter { virtual void greet(const std::string& name, std::function<void(bool)> reply) = 0; };
//   auto interface = NSXPCInterface::interfaceWithProtocol(
//       "Greeter", {NSXPCInterface::method("greet:withReply:", &Greeter::greet)});
// Argument and reply types are those of XPCArgument.h.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/xpc/XPCArgument.h"

namespace platform {

class NSXPCInterface {
 public:
  using ReplyBlock = std::function<void(Value::Array values)>;
  // Calls the method on the exported object; false when the object does not adopt the protocol or
  // the arguments do not convert.
  using Invoker = std::function<bool(Object& exported, const Value::Array& arguments, ReplyBlock reply)>;

  struct Method {
    std::string selector;
    std::vector<XPCArgumentKind> argumentKinds;
    std::vector<XPCArgumentKind> replyKinds;
    Invoker invoke;
  };

  NSXPCInterface(std::string protocolName, std::vector<Method> methods);
  static std::shared_ptr<const NSXPCInterface> interfaceWithProtocol(std::string protocolName,
                                                                     std::vector<Method> methods);

  // A method bound to a member function of the protocol (see above).
  template <class Protocol, class... Parameters>
  static Method method(std::string selector, void (Protocol::*function)(Parameters...));

  const std::string& protocolName() const { return protocolName_; }
  // Null for a selector the protocol does not have.
  const Method* methodForSelector(const std::string& selector) const;

 private:
  template <class Reply>
  struct ReplyBinding;
  template <class Protocol, class... Parameters>
  struct MethodBinding;

  std::string protocolName_;
  std::vector<Method> methods_;
};

template <class... Values>
struct NSXPCInterface::ReplyBinding<std::function<void(Values...)>> {
  static std::vector<XPCArgumentKind> kinds() { return {XPCArgument<std::decay_t<Values>>::kind...}; }
  static std::function<void(Values...)> adapt(ReplyBlock reply) {
    return [reply = std::move(reply)](Values... values) {
      reply(Value::Array{XPCArgument<std::decay_t<Values>>::to(values)...});
    };
  }
};

template <class Protocol, class... Parameters>
struct NSXPCInterface::MethodBinding {
  static_assert(sizeof...(Parameters) >= 1, "the last parameter of an XPC method is its reply block");
  using Function = void (Protocol::*)(Parameters...);
  using Types = std::tuple<std::decay_t<Parameters>...>;
  static constexpr std::size_t argumentCount = sizeof...(Parameters) - 1;
  using Reply = ReplyBinding<std::tuple_element_t<argumentCount, Types>>;
  template <std::size_t Index>
  using Argument = XPCArgument<std::tuple_element_t<Index, Types>>;

  template <std::size_t... Index>
  static Method make(std::string selector, Function function, std::index_sequence<Index...>) {
    Invoker invoke = [function](Object& exported, const Value::Array& arguments, ReplyBlock reply) {
      auto* target = dynamic_cast<Protocol*>(&exported);
      if (!target || arguments.size() != argumentCount) return false;
      [[maybe_unused]] std::tuple<std::optional<std::tuple_element_t<Index, Types>>...> converted{
          Argument<Index>::from(arguments[Index])...};
      if (!(std::get<Index>(converted).has_value() && ...)) return false;
      (target->*function)(std::move(*std::get<Index>(converted))..., Reply::adapt(std::move(reply)));
      return true;
    };
    return Method{std::move(selector), {Argument<Index>::kind...}, Reply::kinds(), std::move(invoke)};
  }
};

template <class Protocol, class... Parameters>
NSXPCInterface::Method NSXPCInterface::method(std::string selector, void (Protocol::*function)(Parameters...)) {
  using Binding = MethodBinding<Protocol, Parameters...>;
  return Binding::make(std::move(selector), function, std::make_index_sequence<Binding::argumentCount>{});
}

}  // namespace platform
