#pragma once

// The login designer's own settings, kept per user: the grid's size in
// pixels and whether drags snap to it while it shows.
class DesignerSettings
{
public:
    static constexpr int DefaultGridSize = 8;
    static constexpr int MinGridSize = 2;
    static constexpr int MaxGridSize = 64;

    // Reads what the user chose last; values out of range read as the defaults.
    static DesignerSettings load();
    void save() const;

    int gridSize = DefaultGridSize;
    bool snapToGrid = true;
};
