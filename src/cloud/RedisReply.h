#pragma once

#include <QByteArray>
#include <QList>

struct redisReply;

// One reply of a Redis server, copied out of hiredis so that it outlives the callback.
struct RedisReply {
    enum class Type { String, Array, Integer, Nil, Status, Error };

    Type type = Type::Nil;
    QByteArray text; // String, Status and Error
    long long integer = 0;
    QList<RedisReply> elements;

    static RedisReply fromHiredis(const redisReply &reply);

    bool isError() const { return type == Type::Error; }
    bool isOk() const { return type == Type::Status && text == "OK"; }
};
