#pragma once
// Runs an initialisation function when a static object of the library is constructed,
// and an exit function when it is destroyed.

class BStaticFunction {
public:
    BStaticFunction(void (*init)(), void (*exit)()) : m_pExit(exit) {
        if (init) init();
    }
    ~BStaticFunction() {
        if (m_pExit) m_pExit();
    }
    BStaticFunction(const BStaticFunction&) = delete;
    BStaticFunction& operator=(const BStaticFunction& o) {
        m_pExit = o.m_pExit;
        return *this;
    }

private:
    void (*m_pExit)();
};
