#include "State/UndoRedoStore.h"

void UndoRedoStore::registerSnapshot(const VorlaProject& snapshot)
{
    m_undoStack.append(snapshot);
    if (m_undoStack.size() > m_limit)
        m_undoStack.removeFirst();
    m_redoStack.clear();
}

std::optional<VorlaProject> UndoRedoStore::undo(const VorlaProject& current)
{
    if (m_undoStack.isEmpty())
        return std::nullopt;
    VorlaProject snapshot = m_undoStack.takeLast();
    m_redoStack.append(current);
    return snapshot;
}

std::optional<VorlaProject> UndoRedoStore::redo(const VorlaProject& current)
{
    if (m_redoStack.isEmpty())
        return std::nullopt;
    VorlaProject project = m_redoStack.takeLast();
    // No limit check: redo only returns what undo moved over, so the total stays within the limit.
    m_undoStack.append(current);
    return project;
}

void UndoRedoStore::reset()
{
    m_undoStack.clear();
    m_redoStack.clear();
}
