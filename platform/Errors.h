// The error that the platform layer raises for a failed file, picture or resource operation.
#pragma once

#include <QString>
#include <stdexcept>

// Carries a message for the player (Hungarian); it ends in the application's error report.
class EPlatformError : public std::runtime_error {
public:
  explicit EPlatformError(const QString &AMessage)
      : std::runtime_error(AMessage.toStdString()), FMessage(AMessage) {}
  const QString &Message() const { return FMessage; }

private:
  QString FMessage;
};
