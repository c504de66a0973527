// The texts of the load chain: the stages it records and the messages with which it stops on a
// preference that cannot be used.
#pragma once

#include <QString>

namespace workbench {

inline const QString kStageInitialLoad = QStringLiteral("Initial Load");
inline const QString kStageStartSilenceAdded = QStringLiteral("Start Silence Added");
inline const QString kStageEndSilenceAdded = QStringLiteral("End Silence Added");

inline const QString kThresholdMessage =
    QStringLiteral("The Threshold must be a number of dB not above 0, such as -35. Pause detection did not run.");
inline const QString kMinimumPauseMessage =
    QStringLiteral("The Duration must be a number of milliseconds, such as 1500. Pause detection did not run.");

}  // namespace workbench
