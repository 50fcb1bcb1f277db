// schema_gen <tables.schema> <output folder>
// Reads the schema source, checks its rules and writes the generated C++ files. A file
// whose text did not change is left untouched, so that nothing rebuilds for nothing.
#include "emit.h"
#include "schema_source.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

void writeIfChanged(const std::filesystem::path& path, const std::string& text) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == text) return;
        }
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: schema_gen <tables.schema> <output folder>\n";
        return 2;
    }
    try {
        const auto schema = schema_gen::readSchema(argv[1]);
        schema_gen::checkSchema(schema);
        schema_gen::Files files;
        schema_gen::emitSchemaTables(schema, files);
        schema_gen::emitRows(schema, files);
        for (const auto& [name, text] : files) writeIfChanged(std::filesystem::path(argv[2]) / name, text);
    } catch (const schema_gen::SchemaError& e) {
        std::cerr << "schema_gen: error: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "schema_gen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
