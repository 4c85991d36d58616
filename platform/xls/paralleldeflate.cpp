/*
 * Runs each piece through zlib on worker threads and returns the results in stream order. Every
 * worker owns a Deflater and takes queued pieces in push order under one mutex, using m_next to
 * find the first untaken piece. It deflates the piece with the lock released and then marks it
 * done. pop() waits only on the front piece, so outputs leave in push order whatever order the
 * workers finish in. Each piece but the last ends with a sync flush and the last with Z_FINISH,
 * which is what lets the outputs be joined.
 */
#include "platform/xls/paralleldeflate.h"

#include <zlib.h>

#include <cerrno>
#include <new>

namespace {

// One worker's deflate state, reset for every piece.
class Deflater
{
public:
    // A negative window size asks zlib for raw deflate, with no zlib header or trailer. A failed
    // init is not thrown; it is remembered, and every piece then gets ENOMEM.
    explicit Deflater(int level)
    {
        m_ready =
            deflateInit2(&m_stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // Fills the piece's output and CRC, or its error.
    void deflate(ParallelDeflate::Piece &piece)
    {
        if (!m_ready) {
            piece.error = ENOMEM;
            return;
        }
        const auto *input = reinterpret_cast<const Bytef *>(piece.input.constData());
        // The CRC starts from 0, so it covers this piece's input alone.
        piece.crc = uint32_t(crc32_z(0, input, size_t(piece.input.size())));
        // Reset keeps the allocated state but forgets the previous piece. The dictionary then
        // fills the window with the stream's earlier bytes, so matches can reach back across the
        // cut.
        if (deflateReset(&m_stream) != Z_OK ||
            (!piece.dictionary.isEmpty() &&
             deflateSetDictionary(&m_stream,
                                  reinterpret_cast<const Bytef *>(piece.dictionary.constData()),
                                  uInt(piece.dictionary.size())) != Z_OK)) {
            piece.error = EIO;
            return;
        }
        m_stream.next_in = const_cast<Bytef *>(input);
        m_stream.avail_in = uInt(piece.input.size());
        // Room for the whole output, the sync flush's empty block included, mostly at once.
        piece.output.resize(qsizetype(deflateBound(&m_stream, uLong(piece.input.size())) + 16));
        // used counts output bytes so far. next_out is recomputed from it each round because
        // resizing may move the buffer.
        qsizetype used = 0;
        const int flush = piece.last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            m_stream.next_out = reinterpret_cast<Bytef *>(piece.output.data() + used);
            m_stream.avail_out = uInt(piece.output.size() - used);
            const int result = ::deflate(&m_stream, flush);
            used = piece.output.size() - qsizetype(m_stream.avail_out);
            if (result == Z_STREAM_ERROR) {
                piece.error = EIO;
                return;
            }
            // zlib stops a sync flush only when it is done or the buffer is full, so room left
            // over means done; Z_FINISH is done only at Z_STREAM_END. Otherwise the buffer doubles
            // and deflate continues where it stopped.
            const bool complete = piece.last ? result == Z_STREAM_END : m_stream.avail_out != 0;
            if (complete)
                break;
            piece.output.resize(piece.output.size() * 2);
        }
        piece.output.resize(used);
    }

private:
    z_stream m_stream = {};
    bool m_ready = false;
};

} // namespace

ParallelDeflate::ParallelDeflate(int level, int workers) : m_level(level)
{
    try {
        // If starting a thread throws, stop() joins the threads already started before rethrowing;
        // destroying a joinable std::thread would call std::terminate, and the destructor never
        // runs for a half-built object.
        for (int i = 0; i < workers; ++i)
            m_workers.emplace_back([this] { work(); });
    } catch (...) {
        stop(); // the workers that did start
        throw;
    }
}

ParallelDeflate::~ParallelDeflate()
{
    stop();
}

// Setting the flag under the mutex means a worker cannot miss the wake between testing its
// predicate and waiting. A piece being deflated is finished before join returns; queued pieces are
// left as they are.
void ParallelDeflate::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_queued.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

void ParallelDeflate::push(QByteArray input, QByteArray dictionary, bool last)
{
    // Shared ownership lets a worker keep the piece after the lock is dropped. notify_one is
    // enough because one piece needs only one worker.
    auto piece = std::make_shared<Piece>();
    piece->input = std::move(input);
    piece->dictionary = std::move(dictionary);
    piece->last = last;
    {
        const std::lock_guard lock(m_mutex);
        m_pieces.push_back(std::move(piece));
    }
    m_queued.notify_one();
}

size_t ParallelDeflate::pending() const
{
    const std::lock_guard lock(m_mutex);
    return m_pieces.size();
}

ParallelDeflate::Piece ParallelDeflate::pop()
{
    std::unique_lock lock(m_mutex);
    // Needs pending() > 0, because front() is read unchecked. A later piece finishing first does
    // not end the wait.
    m_finished.wait(lock, [this] { return m_pieces.front()->done; });
    Piece piece = std::move(*m_pieces.front());
    m_pieces.pop_front();
    // The front piece was taken before it could be done, so m_next is at least 1. Example: pieces
    // A, B, C with m_next 2; popping A leaves B, C with m_next 1, still pointing at C.
    --m_next;
    return piece;
}

void ParallelDeflate::work()
{
    Deflater deflater(m_level);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_queued.wait(lock, [this] { return m_stopping || m_next < m_pieces.size(); });
        if (m_stopping)
            return;
        // The piece stays alive while it is deflated even if the queue is dropped meanwhile.
        const std::shared_ptr<Piece> piece = m_pieces[m_next++];
        // Deflating unlocked lets the workers compress at the same time and does not block push()
        // or pop().
        lock.unlock();
        try {
            deflater.deflate(*piece);
        } catch (const std::bad_alloc &) {
            piece->error = ENOMEM;
        }
        lock.lock();
        // done is set under the lock so pop()'s predicate sees it; notify_all is used because
        // pop() waits on one particular piece.
        piece->done = true;
        m_finished.notify_all();
    }
}
