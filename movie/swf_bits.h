#pragma once
// Reads the little-endian bytes and the big-endian bit fields of a SWF
// movie. Every read is checked against the bytes left: once a read runs past
// the end the reader is spent, every later read gives 0, and `ok()` says so.
// Whoever reads a record checks `ok()` once at its end.

#include <cstddef>
#include <cstdint>
#include <string>

namespace movie {

class SwfBits {
public:
    SwfBits() = default;
    SwfBits(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool ok() const { return m_ok; }
    // Bytes not yet read (a started byte counts as read).
    std::size_t remaining() const { return m_ok ? m_size - m_pos : 0; }
    std::size_t position() const { return m_pos; }
    const std::uint8_t* current() const { return m_data + m_pos; }
    bool atEnd() const { return remaining() == 0; }

    // Drops the rest of a started byte; whole-byte reads do it themselves.
    void align() { m_bit = 0; }

    std::uint8_t u8();
    std::uint16_t u16();
    std::int16_t s16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32();
    // A signed 8.8 fixed-point number.
    double fixed8() { return s16() / 256.0; }

    // Bit fields, most significant bit first; `count` is at most 32.
    std::uint32_t bits(int count);
    std::int32_t signedBits(int count);
    // A signed 16.16 fixed-point bit field.
    double fixedBits(int count) { return signedBits(count) / 65536.0; }

    // Skips `count` whole bytes; false (and spent) when fewer are left.
    bool skip(std::size_t count);
    // A sub-reader over the next `count` bytes, which this reader skips.
    SwfBits take(std::size_t count);
    // A zero-terminated string, at most the bytes left; without its zero the
    // reader is spent.
    std::string string();

    // Marks the reader spent: the record it reads is broken.
    void fail() { m_ok = false; }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    int m_bit = 0; // bits of the byte at m_pos - 1 still unread when nonzero
    bool m_ok = true;
};

} // namespace movie
