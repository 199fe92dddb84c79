// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Storage for a graph of up to billions of small records, grown in blocks of
// a fixed size: nothing is ever copied to grow it, no block moves, and no more
// than one block stands unused (a doubling vector may hold twice what it
// needs, and three times while it moves).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <sys/mman.h>

// Blocks this large are laid on the kernel's huge pages where it offers them:
// a graph of a million markings touches tens of megabytes at random, and one
// fault a huge page costs far less than one for each small page.
inline constexpr std::size_t HUGE_PAGE_BYTES = std::size_t(2) << 20;

// Leaves new elements uninitialised: a block is written before it is read,
// and the kernel hands out zeroed pages anyway.
template <class T> struct TUninitialisedAllocator : std::allocator<T> {
    template <class U> struct rebind {
        using other = TUninitialisedAllocator<U>;
    };
    TUninitialisedAllocator() = default;
    template <class U> TUninitialisedAllocator(const TUninitialisedAllocator<U> &) { }
    T *allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < HUGE_PAGE_BYTES)
            return std::allocator<T>::allocate(n);
        void *p = std::aligned_alloc(HUGE_PAGE_BYTES, (bytes + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1));
        if (!p)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(p, bytes & ~(HUGE_PAGE_BYTES - 1), MADV_HUGEPAGE);
#endif
        return static_cast<T *>(p);
    }
    void deallocate(T *p, std::size_t n)
    {
        if (n * sizeof(T) < HUGE_PAGE_BYTES)
            std::allocator<T>::deallocate(p, n);
        else
            std::free(p);
    }
    template <class U> void construct(U *p) noexcept
    {
        ::new (static_cast<void *>(p)) U;
    }
    template <class U, class... Args> void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};
template <class T> using TBlock = std::vector<T, TUninitialisedAllocator<T>>;

// Where an index lies in blocks of which the first holds 2^firstBits units and
// every later one 2^laterBits: a small graph keeps to one small block, and a
// large one grows by blocks large enough for huge pages.
struct TBlockPlace {
    std::size_t block, offset;
};
inline TBlockPlace blockPlace(std::size_t i, int firstBits, int laterBits)
{
    const std::size_t first = std::size_t(1) << firstBits;
    if (i < first)
        return {0, i};
    const std::size_t j = i - first;
    return {1 + (j >> laterBits), j & ((std::size_t(1) << laterBits) - 1)};
}
inline std::size_t unitsInBlocks(std::size_t blocks, int firstBits, int laterBits)
{
    return blocks == 0 ? 0 : (std::size_t(1) << firstBits) + (blocks - 1) * (std::size_t(1) << laterBits);
}

// The fewest bits whose power of two, in units of this many bytes, fills a huge page.
constexpr int hugeBlockBits(std::size_t unitBytes)
{
    int bits = 0;
    while ((std::size_t(1) << bits) * unitBytes < HUGE_PAGE_BYTES)
        ++bits;
    return bits;
}

// Values of one type, by index: a first block of 2^FirstBits values, then
// blocks of a huge page.
template <class T, int FirstBits = 16> class TBlockArray {
public:
    static constexpr int LATER_BITS = std::max(FirstBits, hugeBlockBits(sizeof(T)));

    std::size_t size() const { return m_size; }
    T &operator[](std::size_t i)
    {
        const TBlockPlace at = blockPlace(i, FirstBits, LATER_BITS);
        return m_blocks[at.block][at.offset];
    }
    const T &operator[](std::size_t i) const
    {
        const TBlockPlace at = blockPlace(i, FirstBits, LATER_BITS);
        return m_blocks[at.block][at.offset];
    }
    T &back() { return (*this)[m_size - 1]; }
    void pop_back() { --m_size; }
    bool empty() const { return m_size == 0; }

    void push_back(T value)
    {
        if (m_size == unitsInBlocks(m_blocks.size(), FirstBits, LATER_BITS))
            m_blocks.emplace_back(std::size_t(1) << (m_blocks.empty() ? FirstBits : LATER_BITS));
        (*this)[m_size++] = value;
    }
    // Forgets the values from n on; their blocks stay for the next ones.
    void truncate(std::size_t n)
    {
        if (n < m_size)
            m_size = n;
    }
    void clear()
    {
        m_blocks.clear();
        m_size = 0;
    }
    std::size_t bytes() const
    {
        return unitsInBlocks(m_blocks.size(), FirstBits, LATER_BITS) * sizeof(T)
            + m_blocks.capacity() * sizeof(m_blocks[0]);
    }

private:
    std::vector<TBlock<T>> m_blocks;
    std::size_t m_size = 0;
};

// Rows of a fixed number of bytes, by index; a row never crosses a block. The
// first block holds 16 384 rows, later ones a huge page's worth or more.
class TRowStore {
public:
    static constexpr int FIRST_ROW_BITS = 14;

    TRowStore() = default;
    explicit TRowStore(std::size_t rowBytes)
        : m_rowBytes(rowBytes)
        , m_laterRowBits(std::max(FIRST_ROW_BITS, hugeBlockBits(rowBytes)))
    {
    }

    std::size_t rowBytes() const { return m_rowBytes; }
    std::size_t size() const { return m_size; }

    std::uint8_t *row(std::size_t i)
    {
        const TBlockPlace at = blockPlace(i, FIRST_ROW_BITS, m_laterRowBits);
        return m_blocks[at.block].data() + at.offset * m_rowBytes;
    }
    const std::uint8_t *row(std::size_t i) const
    {
        const TBlockPlace at = blockPlace(i, FIRST_ROW_BITS, m_laterRowBits);
        return m_blocks[at.block].data() + at.offset * m_rowBytes;
    }
    // The row that the next push would fill, to be written before it is kept.
    std::uint8_t *next()
    {
        if (m_size == unitsInBlocks(m_blocks.size(), FIRST_ROW_BITS, m_laterRowBits))
            m_blocks.emplace_back(
                (std::size_t(1) << (m_blocks.empty() ? FIRST_ROW_BITS : m_laterRowBits)) * m_rowBytes);
        return row(m_size);
    }
    // Keeps the row that next() gave.
    void push() { ++m_size; }
    void clear()
    {
        m_blocks.clear();
        m_size = 0;
    }
    std::size_t bytes() const
    {
        return unitsInBlocks(m_blocks.size(), FIRST_ROW_BITS, m_laterRowBits) * m_rowBytes
            + m_blocks.capacity() * sizeof(m_blocks[0]);
    }

private:
    std::vector<TBlock<std::uint8_t>> m_blocks;
    std::size_t m_rowBytes = 0;
    int m_laterRowBits = FIRST_ROW_BITS;
    std::size_t m_size = 0;
};
