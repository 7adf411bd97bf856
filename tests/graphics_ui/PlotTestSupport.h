// Test data for the plot-window tests.
#pragma once

#include "graphics/PltData.h"

// n lines of `points` points; line i runs from (0, 0) to ((i + 1) * 100, 50).
inline void Fill(TGraphPlot& plot, int n, int points = 11)
{
    plot.SetLineCount(n);
    plot.SetCount(points);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < points; ++j)
            plot.Data(i, j) = {(i + 1) * 100.0L * j / (points - 1), 50.0L * j / (points - 1)};
}
