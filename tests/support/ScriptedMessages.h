#pragma once
// A message service for tests: answers come from a script, every box and
// dialog is recorded for the test to read back.
#include <QList>
#include <QQueue>
#include <QString>

#include "platform/MessageService.h"

namespace cvtest {

struct RecordedBox {
    QString kind;   // "msgbox", "input", "password", "file", "folder"
    QString text;   // message or prompt (file dialogs: the title)
    QString title;
    int style = 0;  // message boxes: the style number; file dialogs: 1 for save
};

class ScriptedMessages : public cv::IMessageService {
public:
    ScriptedMessages();   // installs itself
    ~ScriptedMessages() override; // puts back what was installed before

    // Queued answers, taken in order; when a queue is empty a box gives its
    // default button, an input box and a file dialog give Cancel.
    void answer(int msgBoxAnswer) { m_answers.enqueue(msgBoxAnswer); }
    void answerInput(const QString& text) { m_inputs.enqueue(text); }
    void answerFile(const QString& path) { m_files.enqueue(path); }

    const QList<RecordedBox>& boxes() const { return m_boxes; }
    RecordedBox last() const { return m_boxes.isEmpty() ? RecordedBox{} : m_boxes.last(); }
    int count() const { return int(m_boxes.size()); }
    // The boxes whose text starts with `start`.
    int countStartingWith(const QString& start) const {
        int n = 0;
        for (const RecordedBox& b : m_boxes) n += b.text.startsWith(start) ? 1 : 0;
        return n;
    }
    void clear() { m_boxes.clear(); }

    int msgBox(const QString& text, int style, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                     bool* accepted) override;
    QString fileDialog(const cv::FileDialogRequest& request) override;
    QString folderDialog(const QString& title, const QString& initialFolder) override;
    // Password boxes are recorded as kind "password" and answered from the
    // input queue.
    QString passwordBox(const QString& prompt, const QString& title, bool* accepted) override;

    QList<cv::FileDialogRequest> fileRequests;

private:
    cv::IMessageService* m_previous = nullptr;
    QQueue<int> m_answers;
    QQueue<QString> m_inputs;
    QQueue<QString> m_files;
    QList<RecordedBox> m_boxes;
};

} // namespace cvtest
