#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>
#include <utility>

namespace tessary {

// The one instance of a service that the composition root built, for `T::shared()` to hand out.
// Nothing here creates anything: the root (the application's, or a test program's) builds each
// service in a known order on the GUI thread, installs it with a `SharedInstance<T>::Registration`
// that it keeps beside the service, and tears both down in reverse order.
template <typename T> class SharedInstance
{
public:
    // The installed instance. Asking before the root built it, or after it was torn down, is a
    // programming error and stops the program with the type's name, rather than building a second
    // instance on whatever thread happened to ask first.
    static T &get()
    {
        T *instance = s_instance.load(std::memory_order_acquire);
        if (!instance) {
            int status = 0;
            char *name = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
            qFatal("%s::shared() was asked for before the composition root built it",
                status == 0 && name ? name : typeid(T).name());
        }
        return *instance;
    }

    static bool isInstalled() { return s_instance.load(std::memory_order_acquire) != nullptr; }

    // Installs an instance for as long as it lives; the previous one (if any) comes back afterwards,
    // so a test can put its own instance in place for one case.
    class Registration
    {
    public:
        explicit Registration(T &instance)
            : m_previous(s_instance.exchange(&instance, std::memory_order_acq_rel))
        { }
        ~Registration() { s_instance.store(m_previous, std::memory_order_release); }
        Registration(const Registration &) = delete;
        Registration &operator=(const Registration &) = delete;

    private:
        T *m_previous;
    };

private:
    static inline std::atomic<T *> s_instance { nullptr };
};

// One service a composition root owns, and its registration as the shared instance. The registration
// is declared after the object, so it is undone before the object goes.
template <typename T> struct OwnedShared
{
    template <typename... Args>
    explicit OwnedShared(Args &&...args)
        : object(std::make_unique<T>(std::forward<Args>(args)...))
        , registration(*object)
    { }

    // For an instance made elsewhere (a factory, a type whose constructor is its own).
    explicit OwnedShared(std::unique_ptr<T> made)
        : object(std::move(made))
        , registration(*object)
    { }

    T &operator*() const { return *object; }
    T *operator->() const { return object.get(); }

    std::unique_ptr<T> object;
    typename SharedInstance<T>::Registration registration;
};

} // namespace tessary
