// Checks for programmer errors.
//
// CHECK and its comparison forms stay in release builds; DCHECK forms are
// compiled only into debug builds. A failed check prints the condition and,
// for the comparison forms, both operands, then throws ProgrammerError. The
// engine never ends the process: the application's top-level handler reports
// the failure to the user. Bad input is never checked this way; readers
// return an error with its location instead.
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>

class ProgrammerError : public std::logic_error {
public:
    explicit ProgrammerError(const std::string& what) : std::logic_error(what) {}
};

[[noreturn]] void checkFailed(const char* file, int line, const std::string& message);

namespace detail {

template <typename A, typename B>
[[noreturn]] void checkOpFailed(const char* file, int line, const char* expr, const A& a,
                                const B& b) {
    std::ostringstream out;
    out << expr << " with " << a << " and " << b;
    checkFailed(file, line, out.str());
}

}  // namespace detail

#define CHECK(cond)                                                         \
    do {                                                                    \
        if (!(cond)) ::checkFailed(__FILE__, __LINE__, "CHECK(" #cond ")"); \
    } while (false)

#define CHECK_OP_(a, b, op)                                                                   \
    do {                                                                                      \
        auto&& checkA_ = (a);                                                                 \
        auto&& checkB_ = (b);                                                                 \
        if (!(checkA_ op checkB_))                                                            \
            ::detail::checkOpFailed(__FILE__, __LINE__, #a " " #op " " #b, checkA_, checkB_); \
    } while (false)

#define CHECK_EQ(a, b) CHECK_OP_(a, b, ==)
#define CHECK_NE(a, b) CHECK_OP_(a, b, !=)
#define CHECK_LT(a, b) CHECK_OP_(a, b, <)
#define CHECK_LE(a, b) CHECK_OP_(a, b, <=)
#define CHECK_GT(a, b) CHECK_OP_(a, b, >)
#define CHECK_GE(a, b) CHECK_OP_(a, b, >=)

#ifdef NDEBUG
#define DCHECK(cond) \
    do {             \
    } while (false)
#define DCHECK_OP_(a, b, op) \
    do {                     \
    } while (false)
#else
#define DCHECK(cond) CHECK(cond)
#define DCHECK_OP_(a, b, op) CHECK_OP_(a, b, op)
#endif

#define DCHECK_EQ(a, b) DCHECK_OP_(a, b, ==)
#define DCHECK_NE(a, b) DCHECK_OP_(a, b, !=)
#define DCHECK_LT(a, b) DCHECK_OP_(a, b, <)
#define DCHECK_LE(a, b) DCHECK_OP_(a, b, <=)
#define DCHECK_GT(a, b) DCHECK_OP_(a, b, >)
#define DCHECK_GE(a, b) DCHECK_OP_(a, b, >=)
