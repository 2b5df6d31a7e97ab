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
        , m_buffer(std::max<qsizetype>(1, pieceBytes) + 1, Qt::Uninitialized)
    {
        fill();
    }
    // One comparison a byte: the buffer always holds the byte looked at, the zero
    // after the end included.
    Ch Peek() const { return *m_current; }
    Ch Take()
    {
        const Ch c = *m_current;
        if (m_current < m_last)
            ++m_current;
        else if (!m_ended)
            fill();
        return c;
    }
    // The bytes taken so far.
    size_t Tell() const { return size_t(m_before + (m_current - m_buffer.constData())); }
    // Never written to.
    Ch *PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch *) { return 0; }

private:
    void fill()
    {
        char *data = m_buffer.data();
        m_before += m_read;
        const qint64 room = m_buffer.size() - 1;
        m_read = 0;
        while (m_read < room) {
            const qint64 n = m_device.read(data + m_read, room - m_read);
            if (n <= 0)
                break;
            m_read += n;
        }
        m_current = data;
        m_last = data + m_read - 1;
        if (m_read < room) {
            // The end: a zero after the last byte, where the stream then stays.
            data[m_read] = '\0';
            ++m_last;
            m_ended = true;
        }
    }

    QIODevice &m_device;
    QByteArray m_buffer;
    const char *m_current = nullptr;
    const char *m_last = nullptr; // the last byte in the buffer (the zero after the end, once read)
    qint64 m_read = 0;            // bytes in the buffer
    qint64 m_before = 0;          // bytes before the buffer's first
    bool m_ended = false;
};
