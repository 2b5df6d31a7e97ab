#pragma once

#include <QByteArray>
#include <QIODevice>
#include <algorithm>

// RapidJSON's input stream over a device (a file, a buffer), read a piece at a time
// into a buffer of its own, so a document is never held whole. Its end reads as a
// zero, as the end of an in-memory text does. RapidJSON's SIMD scans are made only
// for its in-memory streams: none of them reads through this one, so none reads past
// a piece.
class DeviceReadStream
{
public:
    using Ch = char;

    explicit DeviceReadStream(QIODevice &device, qsizetype pieceBytes = 64 * 1024)
        : m_device(device)
        , m_buffer(std::max<qsizetype>(1, pieceBytes), Qt::Uninitialized)
    {
        fill();
    }
    Ch Peek() const { return m_at < m_end ? m_buffer.data()[m_at] : '\0'; }
    Ch Take()
    {
        const Ch c = Peek();
        if (m_at < m_end) {
            ++m_at;
            ++m_taken;
            if (m_at == m_end)
                fill();
        }
        return c;
    }
    // The bytes taken so far.
    size_t Tell() const { return m_taken; }
    // Never written to.
    Ch *PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch *) { return 0; }

private:
    void fill()
    {
        m_at = 0;
        m_end = std::max<qint64>(0, m_device.read(m_buffer.data(), qint64(m_buffer.size())));
    }

    QIODevice &m_device;
    QByteArray m_buffer;
    qint64 m_at = 0;
    qint64 m_end = 0;
    size_t m_taken = 0;
};
