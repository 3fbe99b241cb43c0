/*
 * Reads a whole CSV text by feeding it in one piece to a CsvStream, whose sink gathers bytes into
 * fields and fields into records.
 */
#include "import/csv_reading.h"

namespace {

// Collects the records whole.
class RecordCollector : public CsvSink {
public:
    explicit RecordCollector(std::vector<CsvRecord>& records) : records_(records) {}
    void FieldByte(char byte) override { field_ += byte; }
    void FieldEnd() override {
        current_.fields.push_back(std::move(field_));
        field_.clear();
    }
    bool RecordEnd(int line) override {
        current_.line = line;
        records_.push_back(std::move(current_));
        current_ = CsvRecord{};
        return true;
    }

private:
    std::vector<CsvRecord>& records_;
    CsvRecord current_;
    std::string field_;
};

}  // namespace

bool ReadCsv(const std::string& text, std::vector<CsvRecord>& records, CsvFault& fault, char delimiter) {
    // The mark would otherwise become part of the first field.
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    RecordCollector collector(records);
    CsvStream stream(delimiter, collector);
    // Finish ends a last record that has no line end; it is not called once Feed has failed.
    bool whole = stream.Feed(text.data() + start, text.size() - start) && stream.Finish();
    fault = stream.Fault();
    return whole;
}
