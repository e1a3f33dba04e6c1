// The floor under reading a mailbox: GMime alone, set up as velmoran-read
// sets it up (one message at a time, each part a window on the file),
// building every message, reading the four header fields the reader shows
// and decoding every leaf part into memory. Nothing looks for or reads an
// application.
// Usage: mime_floor MBOX; prints the messages and decoded bytes it saw.
#include <gmime/gmime.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct ObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T> using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

struct Counts {
    long messages = 0;
    long long decoded = 0;
};

void DecodeLeaves(GMimeObject* top, Counts& counts)
{
    std::vector<GMimeObject*> pending{top};
    while (!pending.empty()) {
        GMimeObject* object = pending.back();
        pending.pop_back();
        if (GMIME_IS_MULTIPART(object)) {
            GMimeMultipart* multipart = GMIME_MULTIPART(object);
            for (int i = g_mime_multipart_get_count(multipart) - 1; i >= 0; --i)
                pending.push_back(g_mime_multipart_get_part(multipart, i));
        } else if (GMIME_IS_MESSAGE_PART(object)) {
            if (GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object)))
                pending.push_back(g_mime_message_get_mime_part(inner));
        } else if (GMIME_IS_PART(object)) {
            GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(object));
            if (!content)
                continue;
            const ObjectPtr<GMimeStream> memory(g_mime_stream_mem_new());
            g_mime_data_wrapper_write_to_stream(content, memory.get());
            counts.decoded += g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()))->len;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mime_floor MBOX\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    g_mime_init();
    Counts counts;
    {
        const ObjectPtr<GMimeStream> stream(g_mime_stream_fs_new(fd)); // owns fd
        const ObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
        g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MBOX);
        while (!g_mime_parser_eos(parser.get())) {
            const ObjectPtr<GMimeMessage> message(
                g_mime_parser_construct_message(parser.get(), nullptr));
            if (!message)
                break;
            ++counts.messages;
            g_mime_message_get_from(message.get());
            g_mime_message_get_date(message.get());
            g_mime_message_get_subject(message.get());
            g_mime_message_get_message_id(message.get());
            DecodeLeaves(g_mime_message_get_mime_part(message.get()), counts);
        }
    }
    g_mime_shutdown();
    std::printf("%ld messages, %lld bytes decoded\n", counts.messages, counts.decoded);
    return counts.messages > 0 ? 0 : 1;
}
