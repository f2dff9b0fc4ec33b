#include "transfer/Statement.h"
#include "transfer/StatementText.h"

namespace cv {

Statement ImportQIFFile(const QByteArray& bytes) {
    Q_UNUSED(bytes);
    Statement st;
    st.errors << StatementError{0, QStringLiteral("The QIF reader is not built yet.")};
    return st;
}

} // namespace cv
