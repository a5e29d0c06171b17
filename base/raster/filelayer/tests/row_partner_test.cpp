// The partner thread of row writes: jobs run on another thread, one after the other, each
// finished when Wait returns, also after the partner fell asleep between jobs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "row_partner.h"

namespace {

struct Job {
    std::thread::id ranOn;
    std::vector<int>* order = nullptr;
    int number = 0;
    std::atomic<int>* running = nullptr;
    static void Run(void* p) {
        Job& j = *static_cast<Job*>(p);
        // A second job running at the same time would find the count raised.
        EXPECT_EQ(j.running->fetch_add(1), 0);
        j.ranOn = std::this_thread::get_id();
        j.order->push_back(j.number);
        j.running->fetch_sub(1);
    }
};

}  // namespace

TEST(RowPartner, JobsRunElsewhereInOrderAndAreDoneWhenWaitReturns) {
    CRowPartner partner;
    partner.Wait();  // nothing posted: returns at once
    std::vector<int> order;
    std::atomic<int> running{0};
    // Quick jobs back to back, and jobs after pauses long enough for the partner to sleep.
    const int kJobs = 3000;
    for (int i = 0; i < kJobs; ++i) {
        Job job{{}, &order, i, &running};
        ASSERT_TRUE(partner.bPost(&Job::Run, &job));
        if (i % 1000 == 999) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        partner.Wait();
        ASSERT_EQ(order.size(), size_t(i) + 1);
        EXPECT_EQ(order.back(), i);
        EXPECT_NE(job.ranOn, std::this_thread::get_id());
        if (i % 1000 == 500) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(RowPartner, EndsWithAJobPostedAndNotWaitedFor) {
    std::vector<int> order;
    std::atomic<int> running{0};
    Job job{{}, &order, 7, &running};
    {
        CRowPartner partner;
        ASSERT_TRUE(partner.bPost(&Job::Run, &job));
    }
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], 7);
}
