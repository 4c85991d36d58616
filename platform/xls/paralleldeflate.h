#pragma once

// Raw deflate of a stream cut into pieces, each deflated on a worker thread and handed back in
// order. A piece starts with the tail of the one before it as its dictionary and ends on a byte
// boundary (a sync flush), so the pieces' outputs joined are one deflate stream, about as short
// as deflating it in one go.

#include <QByteArray>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ParallelDeflate
{
public:
    struct Piece
    {
        QByteArray input;
        QByteArray dictionary; // the end of the stream before input; empty at its start
        bool last = false;     // the stream ends with this piece
        QByteArray output;     // deflated input
        uint32_t crc = 0;      // CRC-32 of input alone
        int error = 0;         // a system error number when zlib failed
        bool done = false;
    };

    // Throws std::system_error when no thread can be started.
    ParallelDeflate(int level, int workers);
    // Stops the workers; pieces not yet deflated are dropped.
    ~ParallelDeflate();
    ParallelDeflate(const ParallelDeflate &) = delete;
    ParallelDeflate &operator=(const ParallelDeflate &) = delete;

    // Queues a piece for a worker.
    void push(QByteArray input, QByteArray dictionary, bool last);
    // Pieces pushed and not popped yet.
    size_t pending() const;
    // Waits for the oldest piece pushed and takes it.
    Piece pop();

private:
    void work();
    void stop();

    const int m_level;
    mutable std::mutex m_mutex;
    std::condition_variable m_queued, m_finished;
    std::deque<std::shared_ptr<Piece>> m_pieces; // in stream order, popped from the front
    size_t m_next = 0;                           // the first piece no worker has taken yet
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};
