#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Every mutable static of a run registers itself where it is defined, under the name it
// is known by ("Time::s_frame"), and RunStatics::ResetAll() puts each one back to the
// value it started with. So a run (and every test) starts clean, and there is no
// hand-kept list of statics to forget. The engine's run state is EngineStatic, which
// Engine::Start and Engine::Shutdown also reset (RunStatics::ResetEngine()); what a program
// registers with the engine is RegistryStatic, reset with the program's own statics (the
// game's: game/shell/GameStatic.h).
//
//     class Time { static inline EngineStatic<std::int64_t> s_frame{"Time::s_frame", 0}; };
//     EngineStatic<std::vector<ActiveTween>> g_tweens{"Tween::tweens"};  // in a .cpp
//
// A static reads and writes like the value it holds (conversion, assignment, ->). State
// that is not a run's (a process setting given on the command line, a thread's identity,
// a once-only library start) stays a plain static and says so in a comment the engine's
// static test reads: `// process setting`, `// stateless`.
class RunStatics {
public:
    // Whose static it is: the engine's run (also reset when the engine starts and stops),
    // or the program's (what it registers with the engine, and its own statics).
    enum class Owner { Engine, Program };
    struct Entry {
        const char* name;
        Owner owner;
        void* self;
        void (*reset)(void*);
        // Gives the static a value other than its starting one; null for types where no such
        // value can be made safely (the registry test uses it).
        void (*disturb)(void*);
        bool (*atInitial)(const void*);
    };

    static void Add(const Entry& e);
    static void Remove(const void* self);
    // Every registered static back to its starting value, in registration order.
    static void ResetAll();
    // Only the engine's (Engine::Start and Engine::Shutdown).
    static void ResetEngine();
    static const std::vector<Entry>& All();
};

namespace run_static_detail {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
struct IsUniquePtr : std::false_type {};
template <typename T>
struct IsUniquePtr<std::unique_ptr<T>> : std::true_type {};

template <typename T>
struct IsFunction : std::false_type {};
template <typename T>
struct IsFunction<std::function<T>> : std::true_type {};

template <typename T>
struct IsStdArray : std::false_type {};
template <typename T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

// A pointer value that is never a live object: the registry test stores it and the reset
// overwrites it without reading through it.
template <typename P>
P FarPointer() {
    return reinterpret_cast<P>(static_cast<std::uintptr_t>(alignof(std::max_align_t) * 4096));
}

template <typename T>
bool Same(const T& a, const T& b) {
    if constexpr (IsFunction<T>::value) {
        return static_cast<bool>(a) == static_cast<bool>(b);
    } else if constexpr (IsUniquePtr<T>::value) {
        return a.get() == b.get();
    } else if constexpr (requires { a.Get(); }) {  // object references
        return a.Get() == b.Get();
    } else if constexpr (IsOptional<T>::value) {
        if (a.has_value() != b.has_value()) return false;
        return !a.has_value() || Same(*a, *b);
    } else if constexpr (std::is_scalar_v<T>) {
        return a == b;
    } else if constexpr (requires {
                             a.begin();
                             a.size();
                         }) {  // containers, element by element
        if (a.size() != b.size()) return false;
        auto j = b.begin();
        for (auto i = a.begin(); i != a.end(); ++i, ++j)
            if (!Same(*i, *j)) return false;
        return true;
    } else if constexpr (requires {
                             a.first;
                             a.second;
                         }) {
        return Same(a.first, b.first) && Same(a.second, b.second);
    } else if constexpr (requires { a == b; }) {
        return a == b;
    } else {
        return true;  // a record without equality: only its presence is compared
    }
}

template <typename T>
constexpr bool CanDisturb() {
    if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_pointer_v<T>) {
        return true;
    } else if constexpr (IsFunction<T>::value) {
        return true;
    } else if constexpr (IsOptional<T>::value) {
        return std::is_default_constructible_v<typename T::value_type>;
    } else if constexpr (IsUniquePtr<T>::value) {
        return std::is_default_constructible_v<typename T::element_type> &&
               !std::is_abstract_v<typename T::element_type>;
    } else if constexpr (IsStdArray<T>::value) {
        return CanDisturb<typename T::value_type>();
    } else if constexpr (requires(T t) {
                             t.insert(typename T::value_type{});
                             t.empty();
                         }) {
        return std::is_default_constructible_v<typename T::value_type>;
    } else if constexpr (requires(T t) { t.push_back(typename T::value_type{}); }) {
        return std::is_default_constructible_v<typename T::value_type>;
    } else {
        return false;
    }
}

template <typename T>
void Disturb(T& v, const T& initial) {
    if constexpr (std::is_same_v<T, bool>) {
        v = !initial;
    } else if constexpr (std::is_arithmetic_v<T>) {
        v = static_cast<T>(initial + 1);
    } else if constexpr (std::is_pointer_v<T>) {
        v = FarPointer<T>();
    } else if constexpr (IsFunction<T>::value) {
        if (initial) {
            v = nullptr;
        } else {
            v = [](auto&&...) -> typename T::result_type {
                if constexpr (!std::is_void_v<typename T::result_type>) return typename T::result_type{};
            };
        }
    } else if constexpr (IsOptional<T>::value) {
        if (initial.has_value()) {
            v.reset();
        } else {
            v.emplace();
        }
    } else if constexpr (IsUniquePtr<T>::value) {
        v = std::make_unique<typename T::element_type>();
    } else if constexpr (IsStdArray<T>::value) {
        for (std::size_t i = 0; i < v.size(); ++i) Disturb(v[i], initial[i]);
    } else if constexpr (requires(T t) { t.insert(typename T::value_type{}); }) {
        if (initial.empty()) {
            v.insert(typename T::value_type{});
        } else {
            v.clear();
        }
    } else {
        if (initial.empty()) {
            v.push_back(typename T::value_type{});
        } else {
            v.clear();
        }
    }
}

}  // namespace run_static_detail

template <typename T, RunStatics::Owner kOwner>
class RunStatic {
public:
    explicit RunStatic(const char* name) requires std::is_default_constructible_v<T> : m_value() {
        Register(name);
    }
    RunStatic(const char* name, T initial) requires std::is_copy_constructible_v<T>
        : m_initial(std::make_unique<T>(initial)), m_value(std::move(initial)) {
        Register(name);
    }
    ~RunStatic() { RunStatics::Remove(this); }
    RunStatic(const RunStatic&) = delete;
    RunStatic& operator=(const RunStatic&) = delete;

    T& get() { return m_value; }
    const T& get() const { return m_value; }
    operator T&() { return m_value; }  // NOLINT: reads like the value it holds
    operator const T&() const { return m_value; }
    RunStatic& operator=(T v) {
        m_value = std::move(v);
        return *this;
    }
    template <typename U>
    requires(!std::is_same_v<std::decay_t<U>, T> && std::is_assignable_v<T&, U&&>) RunStatic& operator=(
        U&& v) {
        m_value = std::forward<U>(v);
        return *this;
    }
    decltype(auto) operator->() {
        if constexpr (std::is_pointer_v<T>) {
            return m_value;
        } else if constexpr (requires { m_value.operator->(); }) {
            return m_value.operator->();
        } else {
            return &m_value;
        }
    }
    decltype(auto) operator->() const {
        if constexpr (std::is_pointer_v<T>) {
            return m_value;
        } else if constexpr (requires { m_value.operator->(); }) {
            return m_value.operator->();
        } else {
            return &m_value;
        }
    }
    decltype(auto) operator*() { return *m_value; }
    decltype(auto) operator*() const { return *m_value; }
    template <typename I>
    decltype(auto) operator[](I&& i) {
        return m_value[std::forward<I>(i)];
    }
    // Class values that test as true or false (optional, function, owned pointers).
    explicit operator bool() const requires std::is_class_v<T> && requires(const T& t) {
        static_cast<bool>(t);
    }
    { return static_cast<bool>(m_value); }
    // Counters: the built-in compound operators do not reach through a conversion.
    template <typename U>
    RunStatic& operator+=(const U& u) {
        m_value += u;
        return *this;
    }
    template <typename U>
    RunStatic& operator-=(const U& u) {
        m_value -= u;
        return *this;
    }
    RunStatic& operator++() {
        ++m_value;
        return *this;
    }
    T operator++(int) { return m_value++; }
    RunStatic& operator--() {
        --m_value;
        return *this;
    }
    T operator--(int) { return m_value--; }

    void Reset() {
        if constexpr (std::is_copy_assignable_v<T>) {
            if (m_initial) {
                m_value = *m_initial;
                return;
            }
        }
        m_value = T();
    }
    bool AtInitial() const { return run_static_detail::Same(m_value, m_initial ? *m_initial : Default()); }

private:
    static const T& Default() {
        static const T kDefault{};
        return kDefault;
    }
    void Register(const char* name) {
        RunStatics::Entry e{
            name,    kOwner,
            this,    [](void* s) { static_cast<RunStatic*>(s)->Reset(); },
            nullptr, [](const void* s) { return static_cast<const RunStatic*>(s)->AtInitial(); }};
        if constexpr (run_static_detail::CanDisturb<T>()) {
            e.disturb = [](void* s) {
                auto* self = static_cast<RunStatic*>(s);
                run_static_detail::Disturb(self->m_value, self->m_initial ? *self->m_initial : Default());
            };
        }
        RunStatics::Add(e);
    }

    std::unique_ptr<T> m_initial;  // null: the value's default
    T m_value;
};

// A mutable static of the engine's run (frames, scenes, input, caches).
template <typename T>
using EngineStatic = RunStatic<T, RunStatics::Owner::Engine>;
// What a program registers with the engine (scene builders, map types): reset with the
// program's own statics, not when the engine restarts.
template <typename T>
using RegistryStatic = RunStatic<T, RunStatics::Owner::Program>;
