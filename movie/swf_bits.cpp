/*
 * Implements the checked reads of SwfBits. Whole-byte reads first drop any started byte, and bit
 * reads walk each byte from its top bit down. Every path that would pass the end clears m_ok, so
 * each later read returns 0 without touching the data.
 */
#include "movie/swf_bits.h"

#include <cstring>

namespace movie {

std::uint8_t SwfBits::u8() {
    align();
    if (!m_ok || m_pos >= m_size) {
        m_ok = false;
        return 0;
    }
    return m_data[m_pos++];
}

std::uint16_t SwfBits::u16() {
    const std::uint16_t low = u8();
    const std::uint16_t high = u8();
    // Little-endian: the first byte is the low one, so bytes 0x34 0x12 give 0x1234; if either read
    // failed the result is 0.
    return m_ok ? static_cast<std::uint16_t>(low | high << 8) : 0;
}

std::uint32_t SwfBits::u32() {
    const std::uint32_t low = u16();
    const std::uint32_t high = u16();
    return m_ok ? low | high << 16 : 0;
}

std::uint32_t SwfBits::bits(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count && m_ok; ++i) {
        // A new byte is started only when the previous one is used up; m_pos then already points
        // past it, which is why bits come from m_pos - 1. Byte 0xB0 read with bits(3) gives 0b101
        // = 5, with 5 bits left.
        if (m_bit == 0) {
            if (m_pos >= m_size) {
                m_ok = false;
                break;
            }
            ++m_pos;
            m_bit = 8;
        }
        --m_bit;
        value = value << 1 | ((m_data[m_pos - 1] >> m_bit) & 1u);
    }
    return m_ok ? value : 0;
}

std::int32_t SwfBits::signedBits(int count) {
    if (count <= 0)
        return 0;
    const std::uint32_t raw = bits(count);
    if (count >= 32)
        return static_cast<std::int32_t>(raw);
    const std::uint32_t sign = 1u << (count - 1);
    // Sign-extends by flipping and then subtracting the top bit: with count 3, raw 6 gives (6 ^ 4)
    // - 4 = -2.
    return static_cast<std::int32_t>((raw ^ sign)) - static_cast<std::int32_t>(sign);
}

bool SwfBits::skip(std::size_t count) {
    align();
    // Compares against the bytes left rather than computing m_pos + count, so a huge count cannot
    // wrap around.
    if (!m_ok || count > m_size - m_pos) {
        m_ok = false;
        return false;
    }
    m_pos += count;
    return true;
}

SwfBits SwfBits::take(std::size_t count) {
    align();
    // Captured before skip moves m_pos; when the skip fails a default reader marked spent is
    // returned instead.
    const std::uint8_t* start = m_data + m_pos;
    if (!skip(count)) {
        SwfBits broken;
        broken.fail();
        return broken;
    }
    return SwfBits(start, count);
}

std::string SwfBits::string() {
    align();
    if (!m_ok || m_pos >= m_size) {
        m_ok = false;
        return {};
    }
    const void* zero = std::memchr(m_data + m_pos, 0, m_size - m_pos);
    if (!zero) {
        m_ok = false;
        return {};
    }
    const std::size_t length = static_cast<const std::uint8_t*>(zero) - (m_data + m_pos);
    std::string text(reinterpret_cast<const char*>(m_data + m_pos), length);
    // Steps over the zero as well; a zero at m_pos gives an empty string and is not a failure.
    m_pos += length + 1;
    return text;
}

} // namespace movie
