// A value or an error: the form every edge of the program returns where outside input arrives.
#pragma once
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace zib {

template <class E>
struct Err {
  E error;
};

template <class E>
Err(E) -> Err<E>;
inline Err<std::string> err(std::string e) { return Err<std::string>{std::move(e)}; }

template <class T>
struct is_err : std::false_type {};
template <class E>
struct is_err<Err<E>> : std::true_type {};

template <class T, class E = std::string>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  // Anything that converts to the value, as if it were one (a Json for a result of a type
  // built from Json, for instance).
  template <class U>
  requires(!std::is_same_v<std::remove_cvref_t<U>, Result> && !is_err<std::remove_cvref_t<U>>::value &&
           !std::is_same_v<std::remove_cvref_t<U>, T> && std::is_convertible_v<U&&, T>) Result(U&& value)
      : v_(std::in_place_index<0>, T(std::forward<U>(value))) {}
  // A result of a value that converts to this one.
  template <class U>
  requires(!std::is_same_v<U, T> && std::is_convertible_v<U&&, T>) Result(Result<U, E>&& other)
      : v_(other ? Variant(std::in_place_index<0>, T(std::move(*other)))
                 : Variant(std::in_place_index<1>, other.error())) {}
  template <class F>
  Result(Err<F> e) : v_(std::in_place_index<1>, std::move(e.error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const E& error() const { return std::get<1>(v_); }

 private:
  using Variant = std::variant<T, E>;
  Variant v_;
};

struct Unit {};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  template <class F>
  Result(Err<F> e) : error_(std::move(e.error)), ok_(false) {}
  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const E& error() const { return error_; }

 private:
  E error_{};
  bool ok_ = true;
};

using Status = Result<void, std::string>;

}  // namespace zib

// Propagates a failure: evaluates `expr` (a Result) and returns its error from the enclosing
// function, or else binds its value to `name`.
#define ZIB_TRY(name, expr)                                   \
  auto name##_tried = (expr);                                 \
  if (!name##_tried) return ::zib::Err{name##_tried.error()}; \
  auto&& name = *name##_tried

// The same for a Result without a value (a Status).
#define ZIB_CHECK(expr)                                                                  \
  do {                                                                                   \
    if (auto zib_checked = (expr); !zib_checked) return ::zib::Err{zib_checked.error()}; \
  } while (false)
