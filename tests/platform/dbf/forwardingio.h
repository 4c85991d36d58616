#pragma once

// A table file access that hands every call on to another one: the base of the tests' accesses
// that count or break some of the calls.

#include "platform/dbf/dbfio.h"

class ForwardingIo : public DbfIo
{
public:
    explicit ForwardingIo(std::unique_ptr<DbfIo> inner) : m_inner(std::move(inner)) {}
    qint64 size() const override { return m_inner->size(); }
    qint64 readAt(qint64 offset, char *data, qint64 n) const override
    {
        return m_inner->readAt(offset, data, n);
    }
    const char *mapped(qint64 offset, qint64 n) const override
    {
        return m_inner->mapped(offset, n);
    }
    qint64 writeAt(qint64 offset, const char *data, qint64 n) override
    {
        return m_inner->writeAt(offset, data, n);
    }
    bool truncate(qint64 size) override { return m_inner->truncate(size); }
    bool sync() override { return m_inner->sync(); }
    bool writable() const override { return m_inner->writable(); }
    QString errorString() const override { return m_inner->errorString(); }

private:
    std::unique_ptr<DbfIo> m_inner;
};
