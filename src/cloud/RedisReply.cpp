/*
 * Turns a hiredis reply, nested elements included, into a RedisReply value that holds its own
 * copies of the type, integer, text and elements.
 */
#include "RedisReply.h"

#include <hiredis/hiredis.h>

RedisReply RedisReply::fromHiredis(const redisReply &reply)
{
    RedisReply copy;
    switch (reply.type) {
    case REDIS_REPLY_STRING:
        copy.type = Type::String;
        break;
    case REDIS_REPLY_ARRAY:
        copy.type = Type::Array;
        break;
    case REDIS_REPLY_INTEGER:
        copy.type = Type::Integer;
        break;
    case REDIS_REPLY_STATUS:
        copy.type = Type::Status;
        break;
    case REDIS_REPLY_ERROR:
        copy.type = Type::Error;
        break;
    // Every other hiredis type, nil among them, becomes Nil.
    default:
        copy.type = Type::Nil;
        break;
    }
    copy.integer = reply.integer;
    if (reply.str)
        copy.text = QByteArray(reply.str, static_cast<qsizetype>(reply.len));
    copy.elements.reserve(static_cast<qsizetype>(reply.elements));
    // Elements are copied recursively, and null element pointers are skipped, so elements may hold
    // fewer entries than reply.elements.
    for (size_t i = 0; i < reply.elements; ++i)
        if (reply.element[i])
            copy.elements.append(fromHiredis(*reply.element[i]));
    return copy;
}
