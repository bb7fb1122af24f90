#ifndef ENGINE_CORE_ASSERT_H
#define ENGINE_CORE_ASSERT_H

namespace engine {

// Writes "file:line: assertion failed: condition: message" to stderr and aborts. Not for data from
// files or players: those are reported errors (ContentError, a logged warning), never an assert.
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace engine

// NS_ASSERT(cond, "message") guards an invariant that only a programming error can break. It is checked
// where NS_ASSERTS is defined (the dev preset) and compiled out elsewhere (release): the condition is
// still type-checked there but never evaluated, so it must have no side effects.
#if defined(NS_ASSERTS)
#define NS_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::engine::AssertFailed(#condition, message, __FILE__, __LINE__))
#else
#define NS_ASSERT(condition, message) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif

#endif
