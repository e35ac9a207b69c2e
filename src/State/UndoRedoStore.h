#pragma once

#include "Models/ProjectModels.h"

// Whole-project snapshots before each edit; at most 60 kept.
class UndoRedoStore
{
public:
    void registerSnapshot(const VorlaProject& snapshot); // "register" is reserved in C++
    std::optional<VorlaProject> undo(const VorlaProject& current);
    std::optional<VorlaProject> redo(const VorlaProject& current);
    void reset();
    bool canUndo() const { return !m_undoStack.isEmpty(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }

private:
    QList<VorlaProject> m_undoStack;
    QList<VorlaProject> m_redoStack;
    qsizetype m_limit = 60;
};
