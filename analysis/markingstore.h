// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// Storage for a graph of up to billions of small records, grown in blocks of
// a fixed size: nothing is ever copied to grow it, no block moves, and no more
// than one block stands unused (a doubling vector may hold twice what it
// needs, and three times while it moves).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Leaves new elements uninitialised: a block is written before it is read,
// and the kernel hands out zeroed pages anyway.
template <class T> struct TUninitialisedAllocator : std::allocator<T> {
    template <class U> struct rebind {
        using other = TUninitialisedAllocator<U>;
    };
    TUninitialisedAllocator() = default;
    template <class U> TUninitialisedAllocator(const TUninitialisedAllocator<U> &) { }
    template <class U> void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
    template <class U, class... Args> void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};
template <class T> using TBlock = std::vector<T, TUninitialisedAllocator<T>>;

// Values of one type, by index.
template <class T, int BlockBits = 16> class TBlockArray {
public:
    static constexpr std::size_t BLOCK = std::size_t(1) << BlockBits;

    std::size_t size() const { return m_size; }
    T &operator[](std::size_t i) { return m_blocks[i >> BlockBits][i & (BLOCK - 1)]; }
    T &back() { return (*this)[m_size - 1]; }
    void pop_back() { --m_size; }
    bool empty() const { return m_size == 0; }
    const T &operator[](std::size_t i) const { return m_blocks[i >> BlockBits][i & (BLOCK - 1)]; }

    void push_back(T value)
    {
        if ((m_size >> BlockBits) == m_blocks.size())
            m_blocks.emplace_back(BLOCK);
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
        return m_blocks.size() * BLOCK * sizeof(T) + m_blocks.capacity() * sizeof(m_blocks[0]);
    }

private:
    std::vector<TBlock<T>> m_blocks;
    std::size_t m_size = 0;
};

// Rows of a fixed number of bytes, by index; a row never crosses a block.
class TRowStore {
public:
    static constexpr int BLOCK_ROW_BITS = 14; // 16 384 rows a block

    TRowStore() = default;
    explicit TRowStore(std::size_t rowBytes)
        : m_rowBytes(rowBytes)
    {
    }

    std::size_t rowBytes() const { return m_rowBytes; }
    std::size_t size() const { return m_size; }

    std::uint8_t *row(std::size_t i)
    {
        return m_blocks[i >> BLOCK_ROW_BITS].data() + (i & ((1u << BLOCK_ROW_BITS) - 1)) * m_rowBytes;
    }
    const std::uint8_t *row(std::size_t i) const
    {
        return m_blocks[i >> BLOCK_ROW_BITS].data() + (i & ((1u << BLOCK_ROW_BITS) - 1)) * m_rowBytes;
    }
    // The row that the next push would fill, to be written before it is kept.
    std::uint8_t *next()
    {
        if ((m_size >> BLOCK_ROW_BITS) == m_blocks.size())
            m_blocks.emplace_back((std::size_t(1) << BLOCK_ROW_BITS) * m_rowBytes);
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
        return m_blocks.size() * (std::size_t(1) << BLOCK_ROW_BITS) * m_rowBytes
            + m_blocks.capacity() * sizeof(m_blocks[0]);
    }

private:
    std::vector<TBlock<std::uint8_t>> m_blocks;
    std::size_t m_rowBytes = 0;
    std::size_t m_size = 0;
};
