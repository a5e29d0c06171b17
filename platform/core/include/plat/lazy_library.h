#pragma once
// A shared library opened on first use instead of at start-up: the program does not list it
// among the libraries it needs, so neither it nor what it pulls in is loaded until a caller
// asks for it. The first Load (from any thread) opens it by name with dlopen (RTLD_NOW, so a
// library whose own dependencies are missing fails there and not at a later call); every
// later Load returns that result, success or failure, without trying again. It is never
// closed: pointers taken from it stay valid for the rest of the process.
//
// A missing library or symbol is an error the caller reports as a failed operation: Load and
// Symbol return false / null and say why (the loader's message, naming the library or
// symbol); nothing is thrown and nothing aborts.
#include <cstddef>
#include <mutex>
#include <string>
#include <utility>

namespace plat {

class LazyLibrary {
public:
    // name: a soname ("libfoo.so.3"), found the way the dynamic loader finds a needed
    // library, or a path.
    explicit LazyLibrary(std::string name) : name_(std::move(name)) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    const std::string& Name() const { return name_; }
    // Opens the library once; false (with why) when it cannot be opened.
    bool Load(std::string* why = nullptr);
    // The handle once loaded, else null (opens the library first).
    void* Handle();
    // Address of a defined symbol; null (with why) when the library or the symbol is missing.
    void* Symbol(const char* symbol, std::string* why = nullptr);
    // Sets slot, a function pointer, to the symbol; false (with why) when it is missing.
    template <class F>
    bool Take(const char* symbol, F& slot, std::string* why = nullptr) {
        slot = reinterpret_cast<F>(Symbol(symbol, why));
        return slot != nullptr;
    }

private:
    std::string name_;
    std::once_flag once_;
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace plat
