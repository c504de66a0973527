// The selected option of one of the window's option groups: the index of the first selected
// option from 0 (0 when none is).
#pragma once

#include <QRadioButton>

#include <array>
#include <cstddef>

namespace batch {

template <std::size_t N>
int SelectedIndex(const std::array<QRadioButton*, N>& group)
{
    for (std::size_t i = 0; i < N; ++i)
        if (group[i]->isChecked())
            return int(i);
    return 0;
}

}  // namespace batch
