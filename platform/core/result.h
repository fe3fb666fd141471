// A value or an error: the form every edge of the program returns where outside input arrives.
#pragma once
#include <string>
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

template <class T, class E = std::string>
class Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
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
  std::variant<T, E> v_;
};

struct Unit {};

template <class E>
class Result<void, E> {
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
