// The thread that writes pieces of a file behind the caller.
#include "piece_writer.h"

// Only a reference to the file is kept, so the file must outlive the writer. No thread runs until
// the first bPost, and the write-back thread starts with the first run handed on.
CPieceWriter::CPieceWriter(CFile& file, bool (*fail)()) : m_file(file), m_fail(fail) {}

CPieceWriter::~CPieceWriter() {
    if (m_thread.Started()) {
        // The piece thread is finished before the write-back thread because it is the one that
        // queues runs; after its Join no new run can appear.
        Wait();
        {
            std::lock_guard lock(m_lock);
            m_bQuit = true;
        }
        m_work.notify_one();
        m_thread.Join();
    }
    if (m_backThread.Started()) {
        {
            std::lock_guard lock(m_backLock);
            m_bBackQuit = true;
        }
        m_backWork.notify_one();
        m_backThread.Join();
    }
}

BYTE* CPieceWriter::pTake() {
    std::unique_lock lock(m_lock);
    // Buffers are allocated on demand up to kPieces and then recycled. Waiting relies on a posted
    // piece coming back, so a caller holding all of them unposted would block forever.
    if (m_free.empty() && static_cast<int>(m_owned.size()) < kPieces) {
        m_owned.push_back(std::make_unique<BYTE[]>(kPieceBytes));
        return m_owned.back().get();
    }
    m_done.wait(lock, [&] { return !m_free.empty(); });
    BYTE* piece = m_free.back();
    m_free.pop_back();
    return piece;
}

bool CPieceWriter::bPost(BYTE* piece, int64_t pos, size_t n) {
    if (m_bNoThread) return false;
    if (!m_thread.Started() && m_thread.Start("PieceWriter", [this] { Loop(); }) != plat::kOk) {
        // Remembered, so later posts return false at once instead of trying to start the thread
        // again.
        m_bNoThread = true;
        return false;
    }
    {
        std::lock_guard lock(m_lock);
        m_queue.push_back({piece, pos, n});
        ++m_iBusy;
    }
    m_work.notify_one();
    return true;
}

void CPieceWriter::Wait() {
    std::unique_lock lock(m_lock);
    m_done.wait(lock, [&] { return m_iBusy == 0; });
}

bool CPieceWriter::bTakeFailure() {
    std::lock_guard lock(m_lock);
    const bool failed = m_iFailures > 0;
    m_iFailures = 0;
    return failed;
}

// Runs on the piece thread alone, so the run needs no lock. Eight 1 MiB pieces posted from 0 grow
// it to 0-8 MiB, which is handed on, and the next run begins at 8 MiB. A piece that doesn't
// continue the run first sends off what was gathered.
void CPieceWriter::Written(int64_t pos, size_t n) {
    if (pos != m_llRunTo) {
        if (m_llRunTo > m_llRunFrom) StartWriteBack(m_llRunFrom, m_llRunTo - m_llRunFrom);
        m_llRunFrom = pos;
    }
    m_llRunTo = pos + static_cast<int64_t>(n);
    if (m_llRunTo - m_llRunFrom >= kWriteBackBytes) {
        StartWriteBack(m_llRunFrom, m_llRunTo - m_llRunFrom);
        m_llRunFrom = m_llRunTo;
    }
}

void CPieceWriter::StartWriteBack(int64_t pos, int64_t n) {
    if (!m_bNoBackThread && !m_backThread.Started() &&
        m_backThread.Start("PieceWriteBack", [this] { WriteBackLoop(); }) != plat::kOk)
        m_bNoBackThread = true;
    if (m_bNoBackThread) {
        m_file.StartWriteBack(static_cast<ULONGLONG>(pos), static_cast<ULONGLONG>(n));
        return;
    }
    {
        std::lock_guard lock(m_backLock);
        // With 0-8 MiB still queued, a run of 8-16 MiB extends it to 0-16 MiB.
        if (!m_backRuns.empty() && m_backRuns.back().second == pos)
            m_backRuns.back().second = pos + n;
        else
            m_backRuns.emplace_back(pos, pos + n);
    }
    m_backWork.notify_one();
}

void CPieceWriter::WriteBackLoop() {
    for (;;) {
        std::pair<int64_t, int64_t> run;
        {
            std::unique_lock lock(m_backLock);
            m_backWork.wait(lock, [&] { return m_bBackQuit || !m_backRuns.empty(); });
            // Tested after the wait on emptiness, not on the quit flag, so queued runs are still
            // started before the thread ends.
            if (m_backRuns.empty()) return;
            run = m_backRuns.front();
            m_backRuns.pop_front();
        }
        m_file.StartWriteBack(static_cast<ULONGLONG>(run.first),
                              static_cast<ULONGLONG>(run.second - run.first));
    }
}

void CPieceWriter::Loop() {
    for (;;) {
        Posted p{};
        {
            std::unique_lock lock(m_lock);
            m_work.wait(lock, [&] { return m_bQuit || !m_queue.empty(); });
            if (m_queue.empty()) return;
            p = m_queue.front();
            m_queue.pop_front();
        }
        bool ok = !m_fail();
        if (ok) {
            try {
                m_file.WriteAt(static_cast<ULONGLONG>(p.pos), p.piece, static_cast<UINT>(p.n));
                Written(p.pos, p.n);
            } catch (CException* e) {
                e->Delete();
                ok = false;
            }
        }
        {
            std::lock_guard lock(m_lock);
            if (!ok) ++m_iFailures;
            // The piece is returned even after a failure, or pTake would run out. Failure and busy
            // count change under one lock, so bTakeFailure after Wait sees every posted piece.
            m_free.push_back(p.piece);
            --m_iBusy;
        }
        // pTake and Wait share this condition with different predicates, hence notify_all.
        m_done.notify_all();
    }
}
