#pragma once

#include <QByteArray>
#include <QIODevice>
#include <rapidjson/reader.h>
#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// RapidJSON's input stream over a device (a file, a buffer), read a piece at a time
// into a buffer of its own, so a document is never held whole. Its end reads as a
// zero, as the end of an in-memory text does. RapidJSON's SIMD scans are made only
// for its in-memory streams: none of them reads through this one, so none reads past
// a piece. takePlainText gives a reader the same block copy of a text's plain bytes.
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
    // Takes the bytes before the next '"', '\\' or control character in the piece
    // (never its last byte, whose taking reads the next piece) and hands them to
    // put(const char *, size_t) at once: what RapidJSON's SIMD scan does for a text
    // held in memory, the byte after the text looked at last as there.
    template<class Put>
    void takePlainText(Put put)
    {
        const char *start = m_current;
        const char *p = start;
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i space = _mm_set1_epi8(0x20);
        const __m128i sign = _mm_set1_epi8(char(0x80));
        while (m_last - p >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            // Unsigned "below 0x20" as a signed comparison with the sign bits flipped.
            const __m128i control = _mm_cmplt_epi8(_mm_xor_si128(block, sign), _mm_xor_si128(space, sign));
            const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)), control);
            const int mask = _mm_movemask_epi8(stop);
            if (mask != 0) {
                p += __builtin_ctz(unsigned(mask));
                goto found;
            }
            p += 16;
        }
#endif
        while (p < m_last && *p != '"' && *p != '\\' && uchar(*p) >= 0x20)
            ++p;
#if defined(__SSE2__)
    found:
#endif
        if (p != start) {
            put(start, size_t(p - start));
            m_current = p;
        }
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

// The reader's copy of a text's plain bytes, a block at a time, for this stream as for
// its in-memory ones. Declared here, beside the stream, so every reading through it
// uses the same one.
template<>
template<>
inline void rapidjson::Reader::ScanCopyUnescapedString(DeviceReadStream &is, rapidjson::Reader::StackStream<char> &os)
{
    is.takePlainText([&](const char *bytes, size_t n) { std::memcpy(os.Push(rapidjson::SizeType(n)), bytes, n); });
}
