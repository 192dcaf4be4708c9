/*
 * Checks that CheckNotNull rejects the null or empty state of several pointer-like types, accepts
 * filled ones, and throws NullArgumentError with either the default or the caller's message.
 */
#include "base-kit/Utils/precondition.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace Talvo::Kit::BaseKit::Utils {
namespace {

TEST(Precondition, RejectsEveryKindOfNullWithObjectIsNull) {
    const int value = 3;
    const int* pointer = nullptr;
    std::shared_ptr<int> shared;
    std::unique_ptr<int> unique;
    std::function<void()> function;
    std::optional<int> optional;
    EXPECT_THROW(Precondition::CheckNotNull(pointer), NullArgumentError);
    EXPECT_THROW(Precondition::CheckNotNull(shared), NullArgumentError);
    EXPECT_THROW(Precondition::CheckNotNull(unique), NullArgumentError);
    EXPECT_THROW(Precondition::CheckNotNull(function), NullArgumentError);
    EXPECT_THROW(Precondition::CheckNotNull(optional), NullArgumentError);
    // The literal has a type of its own, std::nullptr_t, so it is a separate case from the typed
    // null pointer.
    EXPECT_THROW(Precondition::CheckNotNull(nullptr), NullArgumentError);
    EXPECT_NO_THROW(Precondition::CheckNotNull(&value));
    EXPECT_NO_THROW(Precondition::CheckNotNull(std::make_shared<int>(1)));
    // An optional that holds 0 passes: what counts is whether a value is present, not whether it
    // is true.
    EXPECT_NO_THROW(Precondition::CheckNotNull(std::optional<int>(0)));
    // EXPECT_THROW looks only at the exception's type, so the message needs a catch of its own.
    try {
        Precondition::CheckNotNull(pointer);
        FAIL();
    } catch (const NullArgumentError& error) {
        EXPECT_STREQ(error.what(), "Object is null");
    }
}

TEST(Precondition, UsesTheCallersMessage) {
    try {
        Precondition::CheckNotNull(std::shared_ptr<int>(), "Should not be null");
        FAIL();
    } catch (const NullArgumentError& error) {
        EXPECT_STREQ(error.what(), "Should not be null");
    }
}

} // namespace
} // namespace Talvo::Kit::BaseKit::Utils
