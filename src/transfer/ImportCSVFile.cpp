#include "transfer/Statement.h"
#include "transfer/StatementText.h"

namespace cv {

Statement ImportCSVFile(const QByteArray& bytes, const CsvOptions& options) {
    Q_UNUSED(bytes);
    Q_UNUSED(options);
    Statement st;
    st.errors << StatementError{0, QStringLiteral("The CSV reader is not built yet.")};
    return st;
}

} // namespace cv
