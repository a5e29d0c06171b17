// The thread that writes pieces of a file behind the caller.
#include "piece_writer.h"

CPieceWriter::CPieceWriter(CFile& file, bool (*fail)()) : m_file(file), m_fail(fail) {}

CPieceWriter::~CPieceWriter() {
    if (!m_thread.Started()) return;
    Wait();
    {
        std::lock_guard lock(m_lock);
        m_bQuit = true;
    }
    m_work.notify_one();
    m_thread.Join();
}

BYTE* CPieceWriter::pTake() {
    std::unique_lock lock(m_lock);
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

void CPieceWriter::Written(int64_t pos, size_t n) {
    if (pos != m_llRunTo) {
        if (m_llRunTo > m_llRunFrom)
            m_file.StartWriteBack(static_cast<ULONGLONG>(m_llRunFrom),
                                  static_cast<ULONGLONG>(m_llRunTo - m_llRunFrom));
        m_llRunFrom = pos;
    }
    m_llRunTo = pos + static_cast<int64_t>(n);
    if (m_llRunTo - m_llRunFrom >= kWriteBackBytes) {
        m_file.StartWriteBack(static_cast<ULONGLONG>(m_llRunFrom),
                              static_cast<ULONGLONG>(m_llRunTo - m_llRunFrom));
        m_llRunFrom = m_llRunTo;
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
            m_free.push_back(p.piece);
            --m_iBusy;
        }
        m_done.notify_all();
    }
}
