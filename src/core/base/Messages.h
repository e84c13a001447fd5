#pragma once
// The numbered message table and the host interface through which the core shows
// message boxes. Every user-visible message and most captions are entries of the
// table (ids 1-462); the GUI implements MessageHost with real boxes, tests script it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zr {

// Ids of the messages the code refers to by name.
enum MessageId : int {
    msgNetworkWriteError = 15,
    msgCannotWriteFile = 16,
    msgFileCreationError = 17,
    msgNetworkReadError = 22,
    msgNetworkWillBeClosed = 23,
    msgMemoryLimitsExceeded = 24,
    msgLaterSaveToThisName = 25,
    msgOpen = 3,
    msgDoYouWantToSave = 18,
    msgCloseCaption = 19,
    msgCalculate = 218,
    msgStopCalculateBeforeClosing = 242,
    msgZoomTooLarge = 247,
    msgZoom = 248,
    msgPreferences = 461,
    msgErrorInScale = 462,
    msgErrorInDateTime = 264,
    msgOpenAppend = 265,
    msgIllegalLinks = 266,
    msgRedundantLinks = 267,
    msgLoopedLinks = 268,
    msgRealErrorsConverted = 303,
    msgCannotCreateWidthsFile = 33,
    msgGetWidths = 34,
    msgValidWidthsFileNotFound = 36,
};

constexpr int kMessageCount = 462;
constexpr std::size_t kMaxMessageLength = 254;

// Text of message `id`, at most 254 characters; empty for an id the table does not hold.
std::string LoadMessage(int id);

// Icon and buttons of a message box.
enum class BoxIcon { None, Information, Exclamation, Warning, Stop, Error, Question };
enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class BoxResult { Ok, Cancel, Yes, No };

struct MessageBoxRequest {
    MessageBoxRequest() = default;
    MessageBoxRequest(std::string text, std::string caption, BoxIcon icon = BoxIcon::None,
                      BoxButtons buttons = BoxButtons::Ok, std::string detail = {})
        : text(std::move(text)), caption(std::move(caption)), icon(icon), buttons(buttons),
          detail(std::move(detail)) {}

    std::string text;
    std::string caption;
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
    // Shown under the text in smaller print (what exactly went wrong); may be empty.
    std::string detail;
};

// What the core needs from whoever shows it to a person.
class MessageHost {
public:
    virtual ~MessageHost() = default;
    virtual BoxResult ShowMessage(const MessageBoxRequest& request) = 0;
    virtual void Beep() {}
};

// Shows message `textId` with caption `captionId` from the table.
BoxResult ShowMessageId(MessageHost& host, int textId, int captionId, BoxIcon icon,
                        BoxButtons buttons = BoxButtons::Ok);

// A host that records every box and answers from a queue (then Ok, or Cancel for
// question boxes when the queue is empty). For tests and for the command line, where
// nobody is there to answer.
class ScriptedMessageHost : public MessageHost {
public:
    std::vector<MessageBoxRequest> shown;
    std::vector<BoxResult> answers; // taken from the front
    int beeps = 0;

    BoxResult ShowMessage(const MessageBoxRequest& request) override;
    void Beep() override { ++beeps; }
};

} // namespace zr
