// SPDX-License-Identifier: MIT
#pragma once

#include <compare>
#include <cstddef>
#include <iterator>

// The indexes 0, 1, 2, ... as a random-access range, so that std::lower_bound and its kin
// can search a sorted sequence that is reached by index only (a widget's items or a node's
// children). std::views::iota would do, but does not build with clang 14 on this standard
// library.
class CIndexIterator
{
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = int;
    using difference_type = std::ptrdiff_t;
    using pointer = const int*;
    using reference = const int&;

    CIndexIterator() = default;
    explicit CIndexIterator(int index) : m_Index(index) {}

    reference operator*() const { return m_Index; }
    int operator[](difference_type n) const { return m_Index + int(n); }

    CIndexIterator& operator++()
    {
        ++m_Index;
        return *this;
    }
    CIndexIterator operator++(int)
    {
        const CIndexIterator was = *this;
        ++m_Index;
        return was;
    }
    CIndexIterator& operator--()
    {
        --m_Index;
        return *this;
    }
    CIndexIterator operator--(int)
    {
        const CIndexIterator was = *this;
        --m_Index;
        return was;
    }
    CIndexIterator& operator+=(difference_type n)
    {
        m_Index += int(n);
        return *this;
    }
    CIndexIterator& operator-=(difference_type n)
    {
        m_Index -= int(n);
        return *this;
    }
    friend CIndexIterator operator+(CIndexIterator it, difference_type n) { return it += n; }
    friend CIndexIterator operator+(difference_type n, CIndexIterator it) { return it += n; }
    friend CIndexIterator operator-(CIndexIterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(CIndexIterator a, CIndexIterator b)
    {
        return difference_type(a.m_Index) - b.m_Index;
    }
    friend bool operator==(const CIndexIterator& a, const CIndexIterator& b) = default;
    friend auto operator<=>(const CIndexIterator& a, const CIndexIterator& b) = default;

private:
    int m_Index = 0;
};
