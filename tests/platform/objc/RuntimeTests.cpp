/*
 * Registers two images that define the same class name and checks what lookups and calls give as
 * they come in. A class definition holds two functions that turn a method name into an
 * implementation or null, one for class methods and one for instance methods. The helpers look a
 * method up, cast its implementation back to its real signature and call it. An answer of 1 or 2
 * tells which image's method ran, and -1 that there was none.
 */
#include "platform/objc/Runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace platform {
namespace {

// An image of the test's own: one class whose "answer" method can be taken away and put back.
std::atomic<bool> answerPresent{true};

// Deriving from objc_object lets a pointer to it serve as an id; the make functions fill in isa,
// through which its methods are found.
struct Counter : objc_object {
  int value = 0;
};

// One static object per image, so nothing needs freeing and the older object survives while the
// newer one is made.
Counter madeByOld;
Counter madeByNew;

id makeOld(Class cls, SEL) {
  madeByOld.isa = cls;
  return &madeByOld;
}
id makeNew(Class cls, SEL) {
  madeByNew.isa = cls;
  return &madeByNew;
}
int answerOld(id, SEL) { return 1; }
int answerNew(id, SEL) { return 2; }

IMP oldClassMethod(const char* name) {
  return std::string(name) == "make" ? reinterpret_cast<IMP>(&makeOld) : nullptr;
}
IMP newClassMethod(const char* name) {
  return std::string(name) == "make" ? reinterpret_cast<IMP>(&makeNew) : nullptr;
}
// The flag is read on each call, so a lookup that goes through here sees a change without a new
// registration.
IMP oldInstanceMethod(const char* name) {
  return std::string(name) == "answer" && answerPresent ? reinterpret_cast<IMP>(&answerOld) : nullptr;
}
IMP newInstanceMethod(const char* name) {
  return std::string(name) == "answer" ? reinterpret_cast<IMP>(&answerNew) : nullptr;
}

using Make = id (*)(Class, SEL);
using Answer = int (*)(id, SEL);

// The result of the lookup is not checked, so cls must have a "make" class method.
id make(Class cls) {
  SEL selector = NSSelectorFromString("make");
  return reinterpret_cast<Make>(method_getImplementation(class_getClassMethod(cls, selector)))(cls, selector);
}

int answer(id object) {
  SEL selector = NSSelectorFromString("answer");
  Method method = class_getInstanceMethod(object_getClass(object), selector);
  return method ? reinterpret_cast<Answer>(method_getImplementation(method))(object, selector) : -1;
}

// The entries with a null and an empty name check that registration gets past them and still
// offers the named class.
const qv_objc_class_definition oldClasses[] = {{"QVTestCounter", &oldClassMethod, &oldInstanceMethod},
                                               {nullptr, &oldClassMethod, &oldInstanceMethod},
                                               {"", &oldClassMethod, &oldInstanceMethod}};
const qv_objc_image_definition oldImage{oldClasses, 3};
const qv_objc_class_definition newClasses[] = {{"QVTestCounter", &newClassMethod, &newInstanceMethod}};
const qv_objc_image_definition newImage{newClasses, 1};

TEST(RuntimeTest, SelectorsAreOnePerName) {
  // Selectors are compared as pointers; building the second name at run time rules out a match
  // through a shared literal.
  EXPECT_EQ(NSSelectorFromString("answer"), NSSelectorFromString(std::string("ans") + "wer"));
  EXPECT_NE(NSSelectorFromString("answer"), NSSelectorFromString("answer:"));
  EXPECT_STREQ(sel_getName(NSSelectorFromString("answer:")), "answer:");
  EXPECT_EQ(NSSelectorFromString(""), nullptr);
}

TEST(RuntimeTest, NothingIsFoundWithoutAClassOrSelector) {
  EXPECT_EQ(NSClassFromString("QVNoSuchClass"), nullptr);
  EXPECT_EQ(class_getClassMethod(nullptr, NSSelectorFromString("make")), nullptr);
  EXPECT_EQ(class_getInstanceMethod(nullptr, NSSelectorFromString("answer")), nullptr);
  EXPECT_EQ(object_getClass(nullptr), nullptr);
  EXPECT_EQ(method_getImplementation(nullptr), nullptr);
  objc_registerImage(nullptr);
}

// One test, since the registry is the process's: registration, lookups, methods that come and go,
// and a second image of the same class name.
TEST(RuntimeTest, ClassesComeFromImagesAndTheNewestNameWins) {
  objc_registerImage(&oldImage);
  objc_registerImage(&oldImage);  // loading the same image again changes nothing
  Class first = NSClassFromString("QVTestCounter");
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(class_getName(first), "QVTestCounter");
  EXPECT_EQ(NSClassFromString(""), nullptr);

  id counter = make(first);
  EXPECT_EQ(object_getClass(counter), first);
  EXPECT_EQ(answer(counter), 1);
  EXPECT_EQ(class_getClassMethod(first, NSSelectorFromString("answer")), nullptr) << "an instance method only";
  EXPECT_EQ(class_getInstanceMethod(first, NSSelectorFromString("make")), nullptr) << "a class method only";

  // The method was found a moment ago, so an answer of -1 now shows that an earlier lookup does
  // not keep it alive.
  answerPresent = false;
  EXPECT_EQ(answer(counter), -1);
  answerPresent = true;
  EXPECT_EQ(class_getInstanceMethod(first, NSSelectorFromString("answer")),
            class_getInstanceMethod(first, NSSelectorFromString("answer")))
      << "a method stays the same object";

  objc_registerImage(&newImage);
  Class second = NSClassFromString("QVTestCounter");
  ASSERT_NE(second, first);
  id newer = make(second);
  EXPECT_EQ(answer(newer), 2);
  EXPECT_EQ(answer(counter), 1) << "an older object keeps its own image's methods";
}

}  // namespace
}  // namespace platform
