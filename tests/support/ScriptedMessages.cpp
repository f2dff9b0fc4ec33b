/*
 * Each box or dialog call first appends a record to m_boxes, then takes the head of its queue, so
 * a call with nothing queued is still recorded. Construction installs the object and destruction
 * restores the saved service, so nested objects must go in reverse order of creation.
 */
#include "support/ScriptedMessages.h"

namespace cvtest {

ScriptedMessages::ScriptedMessages() { m_previous = cv::setMessageService(this); }

ScriptedMessages::~ScriptedMessages() { cv::setMessageService(m_previous); }

int ScriptedMessages::msgBox(const QString& text, int style, const QString& title) {
    m_boxes.append({QStringLiteral("msgbox"), text, title, style});
    return m_answers.isEmpty() ? cv::defaultAnswer(style) : m_answers.dequeue();
}

QString ScriptedMessages::inputBox(const QString& prompt, const QString& title,
                                   const QString&, bool* accepted) {
    m_boxes.append({QStringLiteral("input"), prompt, title, 0});
    const bool ok = !m_inputs.isEmpty();
    // An accepted empty text and Cancel return equally empty strings; only this flag tells them
    // apart.
    if (accepted) *accepted = ok;
    return ok ? m_inputs.dequeue() : QString();
}

QString ScriptedMessages::passwordBox(const QString& prompt, const QString& title, bool* accepted) {
    m_boxes.append({QStringLiteral("password"), prompt, title, 0});
    const bool ok = !m_inputs.isEmpty();
    if (accepted) *accepted = ok;
    return ok ? m_inputs.dequeue() : QString();
}

QString ScriptedMessages::fileDialog(const cv::FileDialogRequest& request) {
    m_boxes.append({QStringLiteral("file"), request.title, request.title, request.save ? 1 : 0});
    fileRequests.append(request);
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

QString ScriptedMessages::folderDialog(const QString& title, const QString&) {
    m_boxes.append({QStringLiteral("folder"), title, title, 0});
    // Folder dialogs share the file queue, so a test queues paths in the order the dialogs open.
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

} // namespace cvtest
