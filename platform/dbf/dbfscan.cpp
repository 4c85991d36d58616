// Reading many records at once: in place when the file is mapped, otherwise in large blocks, so
// that a pass over every row costs a few hundred reads, not one read per row.

#include "platform/dbf/tdbfimpl.h"

namespace {
constexpr int BlockBytes = 256 * 1024;
}

void TDbf::Impl::scanRecords(int first, int last,
                             const std::function<void(int record, const char *bytes)> &visit) const
{
    const int length = layout.recordLength;
    const int perBlock = std::max(1, BlockBytes / length);
    QByteArray block;
    for (int start = first; start <= last; start += perBlock) {
        const int count = std::min(perBlock, last - start + 1);
        const qint64 bytes = qint64(count) * length;
        const char *in = io->mapped(recordOffset(start), bytes);
        if (!in) {
            block.resize(bytes);
            readBytes(start, 0, int(bytes), block.data());
            in = block.constData();
        }
        for (int i = 0; i < count; ++i)
            visit(start + i, in + qsizetype(i) * length);
    }
}
