#pragma once

#include <chrono>

// Every timer length of the app, named, so tests can shorten them.
namespace Durations {
using ms = std::chrono::milliseconds;

inline ms splashDelay{10};
inline ms toastShow{2300};
inline ms toastFade{250};
inline ms loadingFade{200};
inline ms pageSlide{250};
inline ms drawerSlide{300};

inline ms connectTimeout{30'000};
inline ms receiveTimeout{30'000};
inline ms uploadConnectTimeout{60'000};
inline ms uploadReceiveTimeout{60'000};
inline ms streamHeadTimeout{100'000};
inline ms streamLineTimeout{100'000};

inline ms tokenInvalidGate{200};
inline ms selectAssistantGate{500};
// The overlay of a successful attach stays this long after the choice.
inline ms attachOverlayLinger{200};
inline ms smsCountdownTick{1000};
inline int smsCountdownSeconds = 60;
inline ms paintPoll{2000};
// The role settings save this long after the last change.
inline ms roleSaveDebounce{800};
// The text viewer scrolls to its first hit after this delay, animating for the second.
inline ms viewerScrollDelay{500};
inline ms viewerScrollAnimation{500};
// A streamed reply's markdown is rendered at most once in this interval.
inline ms markdownFrame{16};
// What one frame builds of markdown at most (but one piece at least), and what a table lays
// out of itself in one turn; the rest waits for the next.
inline ms markdownBuildBudget{20};
inline ms markdownTableBudget{8};
// A list scrolls by a step at this period while a drag holds the pointer past its edge.
inline ms dragScrollTick{16};
// A knowledge base's detail page polls its documents' status at this period, and searches
// this long after the keyword box last changed.
inline ms datasetStatusPoll{1000};
inline ms datasetSearchDebounce{800};
} // namespace Durations
