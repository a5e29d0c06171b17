#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "RDPExceptConvert.h"

namespace {

struct Thrown {
    int code = -1;
    std::string text;
};

template <class F>
Thrown Catch(F&& f) {
    Thrown t;
    try {
        f();
    } catch (CRDPExcept* e) {
        t.code = e->Code();
        t.text = e->Text().GetString();
        e->Delete();
    }
    return t;
}

struct ConvertCase {
    const char* name;
    void (*raise)();
    int keepCode;
};

const ConvertCase kCases[] = {
    {"rdp no memory", [] { AfxThrowRDPExcept(kRdpNoMemory); }, kRdpNoMemory},
    {"rdp bad argument", [] { AfxThrowRDPExcept(kRdpBadArgument); }, kRdpBadArgument},
    {"rdp cancel", [] { AfxThrowRDPExcept(kRdpCancel); }, kRdpCancel},
    {"class library memory", [] { AfxThrowMemoryException(); }, kRdpCancel},
    {"bad_alloc", [] { throw std::bad_alloc(); }, kRdpNoMemory},
    {"runtime_error", [] { throw std::runtime_error("x"); }, kRdpCancel},
    {"int", [] { throw 5; }, kRdpCancel},
};

TEST(RDPExceptConvert, EveryExceptionLeavesAsCRDPExcept) {
    for (const ConvertCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Thrown kept = Catch([&] { RunAsRDPExcept(c.raise); });
        EXPECT_EQ(kept.code, c.keepCode);
        EXPECT_EQ(kept.text, RDPExceptText(c.keepCode));
        EXPECT_EQ(Catch([&] { RunAsRDPExcept(c.raise, kRDPExceptAllCancel); }).code, kRdpCancel);
        try {
            c.raise();
        } catch (...) {
            EXPECT_EQ(iCurrentExceptionCode(), c.keepCode);
        }
    }
}

TEST(RDPExceptConvert, ResultPassesThroughWithoutException) {
    EXPECT_EQ(RunAsRDPExcept([] { return 42; }), 42);
    int ran = 0;
    RunAsRDPExcept([&] { ++ran; });
    EXPECT_EQ(ran, 1);
}

}  // namespace
