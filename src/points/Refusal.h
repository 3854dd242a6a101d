#pragma once
// An action the stored rows do not allow (found inside its transaction): the transaction is
// rolled back and the message is shown to the clerk as it stands.

#include <QString>
#include <stdexcept>

namespace points {

class Refusal : public std::runtime_error {
 public:
  explicit Refusal(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

}  // namespace points
